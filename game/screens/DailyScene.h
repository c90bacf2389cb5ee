#pragma once
// Builds the daily page and home's Daily entry.

#include "engine/Node.h"

namespace DailyScene {
void Build(engine::Node& root);
}
