#include "app/lib/scenes/StoryContext.h"

void StoryLessonsBuilder::Build(StoryContext& /*ctx*/) {}
