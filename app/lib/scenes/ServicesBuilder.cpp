#include "app/lib/scenes/AppManagersBuilder.h"

// The controllers of ads and services join here as they are built.
void ServicesBuilder::Build(App& /*app*/, GameObject* /*managers*/) {}
