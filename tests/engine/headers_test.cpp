// Every engine header stands on its own.
#include "engine/clickable.h"
#include "engine/collider.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/error.h"
#include "engine/field_visitor.h"
#include "engine/lifecycle.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/tween.h"

#include <gtest/gtest.h>

// The check is the build itself: if one of the includes above does not compile, neither does this
// test, so the body has nothing to assert.
TEST(Headers, Compile) { SUCCEED(); }
