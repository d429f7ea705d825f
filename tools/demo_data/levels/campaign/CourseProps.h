#pragma once
// The mechanisms, props and roaming enemies a course line can place, each with the models its
// level's volume must pack. Events tie them together: a lever emits what a door, a gate or a
// bridge waits for; a zone across a piece fires what an anvil cloud is enabled by.

#include <vector>

#include "levels/campaign/Course.h"

// A lever that is pulled by touching or striking it and then emits the event.
CourseLine LeverAt(const DemoPoint& at, const char* event);
// A sliding door or a raised gate that opens on the event, blocking the way until then.
CourseLine DoorAt(const DemoPoint& at, const char* event);
CourseLine GateAt(const DemoPoint& at, const char* event);
// A bridge that turns a quarter round on the event.
CourseLine BridgeAt(const DemoPoint& at, const char* event);
// A belt of the size (half its width and depth) carrying what stands on it by the force each frame,
// such as "0.05,0,0" (3 units a second); a name with "!dual_conveyor" speeds up on "Increase_Speed".
CourseLine BeltAt(const DemoPoint& at, float halfX, float halfZ, const char* force, const char* name = "belt");
// The shrink booth, and a pair of duct vents that carry a shrunk avatar from one to the other:
// each vent upright in a floor or in a wall.
CourseLine ShrinkerAt(const DemoPoint& at);
CourseLine DuctsBetween(const DemoPoint& first, bool firstUpright, const DemoPoint& second, bool secondUpright);
// A crate that breaks into the coins when struck.
CourseLine PinataAt(const DemoPoint& at);
// A prop of the model ("Gator", "Falling_Platform_Wood_01") playing its clip over and over.
CourseLine AnimatedAt(const DemoPoint& at, const char* model, const char* clip);
// A question mark that shows the texts of the key ("TUT_PIT") when the avatar reaches it.
CourseLine TutorialAt(const DemoPoint& at, const char* key);
// A cloud over the piece's top that drops anvils near the avatar once the event enables it.
CourseLine AnvilCloudOver(std::size_t piece, const char* enable);
// A juicer ("Red Juicer", "Purple Juicer"), a "Skull" or a "Fan" going along the route through the
// points, back and forth or round a closed loop.
CourseLine OnRoute(const char* className, const std::vector<DemoPoint>& points, bool closed);
// A Gorvane head haunting the three points in turn, 4 above each.
CourseLine GorvaneHeadAt(const DemoPoint& first, const DemoPoint& second, const DemoPoint& third);
