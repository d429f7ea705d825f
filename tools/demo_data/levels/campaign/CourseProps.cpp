/*
 * Makes the course lines for props that are mostly tied to something else in the level. Levers,
 * doors, gates and bridges are joined by an event's name: the lever emits it and the others name
 * it as their cue. Ducts, breakable crates, routes and the head's chain are joined by node names,
 * which Named derives from a position so that both ends arrive at the same text. Each line also
 * packs the model files its nodes need, apart from those drawn with the course's own crate.
 */
#include "levels/campaign/CourseProps.h"

#include <algorithm>
#include <string>

namespace {

// `model` is given without its extension, which is added only for the packed file. The node is
// returned so that the caller can chain on what switches it.
tools::SceneEntity& Toggle(CourseBuild& build, const DemoPoint& at, const char* model, const char* animation)
{
    build.Pack(std::string(model) + ".model");
    return build.Add("Toggle", at)
        .String("Model name", model)
        .String("On animation name", animation)
        .String("Off animation name", "FLIP");
}

// Names of nodes a line links: unique in the level as long as the line's point is.
std::string Named(const char* what, const DemoPoint& at)
{
    // Uses x and z in tenths, cut towards zero, and leaves the height out: a duct at x = 1.25, z =
    // -3 is duct_12_-30. Two linked nodes of one kind must therefore differ in x or z.
    return std::string(what) + "_" + std::to_string(int(at[0] * 10)) + "_" + std::to_string(int(at[2] * 10));
}

}  // namespace

// `event` has to be spelt exactly as in the DoorAt, GateAt or BridgeAt line it is meant to work.
CourseLine LeverAt(const DemoPoint& at, const char* event)
{
    return [=](CourseBuild& build) {
        Toggle(build, at, "Lever", "Pull")
            .Integer("Melee collision", 1)
            .Integer("Toggle on Touch", 1)
            .String("When reach On, emit", event);
    };
}

CourseLine DoorAt(const DemoPoint& at, const char* event)
{
    return [=](CourseBuild& build) {
        Toggle(build, at, "Door_Slide", "Open").Integer("World collision", 1).String("Goto On", event);
    };
}

CourseLine GateAt(const DemoPoint& at, const char* event)
{
    return [=](CourseBuild& build) {
        Toggle(build, at, "Gate", "Raise").Integer("World collision", 1).String("Goto On", event);
    };
}

CourseLine BridgeAt(const DemoPoint& at, const char* event)
{
    return [=](CourseBuild& build) {
        build.Add("RotatingBridge", at).String("Goto +90", event);
        build.Pack("RuradoVezuz_Bridge_Top.model");
    };
}

CourseLine BeltAt(const DemoPoint& at, float halfX, float halfZ, const char* force, const char* name)
{
    return [=](CourseBuild& build) {
        // The collision box is 0.1 thick and stands on the point. The crate drawn below is a unit
        // cube scaled to match it, so a halfX of 1.5 makes both 3 wide.
        build.Add("Escalator", at, Named(name, at))
            .CollisionMesh("collisionMesh3", build.Volume({halfX, 0.05f, halfZ}))
            .String("Force vector", force);
        // Drawn as a flattened crate.
        build.scene.AddEntity("StaticObject_NoColl")
            .String("nodeName", Named(name, at) + "_drawn")
            .Model("model", build.crateModel)
            .Matrix("basis", {2 * halfX, 0, 0, 0, 0.1f, 0, 0, 0, 2 * halfZ})
            .Vector("pos", at);
    };
}

CourseLine ShrinkerAt(const DemoPoint& at)
{
    return [=](CourseBuild& build) {
        build.Add("Shrinker", at);
        build.Pack("ShrinkMachine.model");
    };
}

CourseLine DuctsBetween(const DemoPoint& first, bool firstUpright, const DemoPoint& second, bool secondUpright)
{
    return [=](CourseBuild& build) {
        // Named ahead of the nodes because the first duct refers to the second before that one is
        // added. Only the first carries the link.
        const std::string other = Named("duct", second);
        build.Add("Air Duct", first).Integer("Vertical", firstUpright ? 1 : 0).String("parentNodeName", other);
        build.Add("Air Duct", second, other).Integer("Vertical", secondUpright ? 1 : 0);
    };
}

CourseLine PinataAt(const DemoPoint& at)
{
    return [=](CourseBuild& build) {
        const std::string crate = Named("crate", at);
        build.Add("Pinata", at, crate)
            .String("Model name", "Crate_Break")
            .String("Hit animation name", "Break")
            .Integer("Melee collision", 1)
            .Integer("Break on Hit", 1)
            .Integer("Breakable", 1);
        build.Pack("Crate_Break.model");
        // Three coins in a row through the crate, tied to it by its name. For a crate at {-2,
        // 6.2f, 4} that name is crate_-20_40, and the coins sit at x = -2.6, -2 and -1.4, at
        // height 6.7.
        for (const float dx : {-0.6f, 0.0f, 0.6f})
            build.Add("Coin", {at[0] + dx, at[1] + 0.5f, at[2]})
                .String("parentNodeName", crate)
                .Integer("Fragment", 1)
                .String("ID", "coin")
                .String("Model name", "Coin");
    };
}

CourseLine AnimatedAt(const DemoPoint& at, const char* model, const char* clip)
{
    return [=](CourseBuild& build) {
        build.Add("Animated", at).String("Model name", model).String("Animation name", clip).Integer("Loop", 1);
        build.Pack(std::string(model) + ".model");
    };
}

CourseLine TutorialAt(const DemoPoint& at, const char* key)
{
    return [=](CourseBuild& build) {
        // A box two units on each side, standing on the point and not centred on it.
        build.Add("Tutorial Point", at)
            .CollisionMesh("collisionMesh3", build.Volume({1, 1, 1}))
            .String("Localization key", key);
    };
}

CourseLine AnvilCloudOver(std::size_t piece, const char* enable)
{
    return [=](CourseBuild& build) {
        const DemoPoint top = build.Top(piece), size = build.Size(piece);
        // The cloud hangs 6 above the piece's top, and its region takes the longer side: over a
        // piece 6 by 8 with its top at 8 it is at height 14 with a region of 8.
        build.Add("Anvil Cloud", {top[0], top[1] + 6, top[2]})
            .CollisionMesh("collisionMesh3", build.Volume({size[0] / 2, 0.25f, size[2] / 2}))
            .String("Fall Type", "Fall")
            .Float("Anvil Region Size", std::max(size[0], size[2]))
            .String("Enable", enable);
        build.Pack("Falling_Anvil.model");
    };
}

CourseLine OnRoute(const char* className, const std::vector<DemoPoint>& points, bool closed)
{
    return [=](CourseBuild& build) {
        // `points` must not be empty, since its first point names the route and places the node
        // that follows it.
        const std::string route = Named("route", points.front());
        Route(route, points, closed)(build);
        build.Add(className, points.front()).String("parentNodeName", route);
        const std::string name = className;
        // Any class other than the three tested here gets the red juicer's model, so a new class
        // needs a case of its own.
        build.Pack(name == "Skull"           ? "Skull.model"
                   : name == "Fan"           ? "MOVEX_Fan.model"
                   : name == "Purple Juicer" ? "MOVEX_Juicer_Purple.model"
                                             : "MOVEX_Juicer_Red.model");
    };
}

CourseLine GorvaneHeadAt(const DemoPoint& first, const DemoPoint& second, const DemoPoint& third)
{
    return [=](CourseBuild& build) {
        // The head's own node is the last point of its chain of reference nodes.
        const std::string far = Named("head_point", first), near = Named("head_point", second);
        build.Add("Reference Node", first, far);
        build.Add("Reference Node", second, near).String("parentNodeName", far);
        build.Add("Gorvane Head", third).String("parentNodeName", near);
        build.Pack("Discombobulated_Gorvane_Head.model");
    };
}
