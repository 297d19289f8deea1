#include "app/lib/scenes/StoryContext.h"

void StoryQuizBuilder::Build(StoryContext& /*ctx*/) {}
