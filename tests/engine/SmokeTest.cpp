#include <gtest/gtest.h>
#include "engine/Engine.h"
TEST(Smoke, Builds) { engine::Engine e; e.Tick(0.016); }
