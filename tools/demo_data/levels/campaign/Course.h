#pragma once
// A level of the campaign as a short description: its theme, the pieces of its path from the
// start (on the first) to the level coin (on the last), scenery around them, and its entities, one
// line each. WriteCourse builds it into a scene and packs that into the level's volume, after
// making sure the avatar can go the whole path (CourseReach.h). A level with a level coin gets a
// last checkpoint on the coin's piece, after those its lines place.
//
// A new entity in a level is one more line in its list; a class without a helper below is placed
// with Entity(Placed("Class name", {x, y, z}).String("property", "value")...).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levels/campaign/CourseTheme.h"
#include "model/ResourceWriter.h"
#include "models/DemoShapes.h"
#include "scene/SceneWriter.h"

// A block of the level: its top is walked on. A ramp's top slopes along x or z from `from` (its
// top at the low end of that axis) to `high` of the block's corner at the high end.
struct CoursePiece {
    enum Kind { Floor, Platform, Wall, Trim, RampX, RampZ };
    Kind kind;
    DemoPoint low, high;
    float from = 0;  // a ramp's top at its low x or z end
};

// A floor or platform of the size, centred at x, z, its top at the height.
CoursePiece Pad(float x, float z, float top, float width = 3, float depth = 3);
CoursePiece Floor(float x0, float z0, float x1, float z1, float top = 0);
CoursePiece Wall(const DemoPoint& low, const DemoPoint& high);
// A block out of the path, for its coins or its looks: some too high for a plain jump.
CoursePiece Ledge(float x, float z, float top, float width = 2, float depth = 2);
// Slopes from the top `from` at x0 (or z0) to `to` at x1 (or z1).
CoursePiece RampX(float x0, float x1, float z0, float z1, float from, float to);
CoursePiece RampZ(float x0, float x1, float z0, float z1, float from, float to);

class CourseBuild;
using CourseLine = std::function<void(CourseBuild&)>;

struct Course {
    const char* scene;
    const char* volume;
    const CourseTheme* theme;
    std::vector<CoursePiece> path;
    std::vector<CoursePiece> scenery;
    std::vector<CourseLine> lines;
    // A boss arena has no level coin of its own: the boss gives it at its defeat.
    bool arena = false;
};

// What a line adds its entity to.
class CourseBuild {
public:
    CourseBuild(tools::SceneWriter& scene, const Course& course, tools::ResourceWriter& models, std::int32_t crate)
        : scene(scene),
          course(course),
          crateModel(crate),
          m_models(models)
    {
    }

    // A node of the class at the point, turned by the yaw (CourseYaw), with the name or else a name
    // of its own.
    tools::SceneEntity& Add(const char* className, const DemoPoint& at, const std::string& name = {}, float yaw = 0);
    // The same with a basis of its own, such as a scaled one that sizes a sphere or a vent.
    tools::SceneEntity& Add(const char* className, const DemoPoint& at, const std::array<float, 9>& basis,
                            const std::string& name = {});
    // A box-shaped collision mesh standing on a node's position.
    std::int32_t Volume(const DemoPoint& half);
    // The middle of the top of a piece of the path, and the size of that top.
    DemoPoint Top(std::size_t piece) const;
    DemoPoint Size(std::size_t piece) const;

    // A file the level's volume packs beside its scene, such as an entity's model; once each.
    void Pack(const std::string& file);
    // A model of the scene's model block, all of it in a material of its own named `material` (a
    // name may carry a texture scroll tag) over the theme's texture; its index.
    std::int32_t Model(const std::string& name, const tools::MeshInput& mesh, const std::string& material);
    // A checkpoint across a piece's top, respawning in its middle. Each one links to the one before
    // it (the first to the start), so that they are the level's objectives in the order they are
    // added, which must be the order of their pieces along the path, after the start's.
    void Checkpoint(std::size_t piece);

    tools::SceneWriter& scene;
    const Course& course;
    const std::int32_t crateModel;
    std::vector<std::string> packed;

private:
    tools::ResourceWriter& m_models;
    int m_nodes = 0;
    // The start on the first piece roots the chain.
    std::string m_lastCheckpoint = "start";
    std::size_t m_lastCheckpointPiece = 0;
    int m_checkpoints = 0;
};

constexpr float kQuarterTurn = 1.5707964f;

// The basis turned by the angle about the vertical, so that it faces (sin angle, 0, cos angle).
std::array<float, 9> CourseYaw(float angle);

// A node of the class at the point with the identity basis, or the basis given, to add through
// Entity().
tools::SceneEntity Placed(const char* className, const DemoPoint& at);
tools::SceneEntity Placed(const char* className, const DemoPoint& at, const std::array<float, 9>& basis);
CourseLine Entity(tools::SceneEntity node);

// Coins: a row along a piece's top, an arc over the jump from a piece to the next (a coin
// spline), and one coin of a kind ("coin", "gold coin"...) at a point, for the hidden ones.
CourseLine CoinRow(std::size_t piece, int count = 3);
CourseLine CoinArc(std::size_t piece);
CourseLine CoinAt(const DemoPoint& at, const char* kind = "coin");
// A checkpoint across a piece's top, respawning in its middle, the level's next objective.
CourseLine CheckpointOn(std::size_t piece);
// A zone across a piece's top that fires the event as the avatar enters it.
CourseLine TriggerOn(std::size_t piece, const char* event);
// The theme's effect, or the effect named, and its ambient hum.
CourseLine EmitterAt(const DemoPoint& at, const char* effect = nullptr);
CourseLine HumAt(const DemoPoint& at);
// A crate that falls and rolls.
CourseLine CrateAt(const DemoPoint& at);
// An enemy of the class ("Agent", "Cop", "Robot", "Cheese Chomper", "Ghost", "Toaster", "Vacuum",
// "Cannon Rider") standing at the point, facing (sin yaw, 0, cos yaw).
CourseLine EnemyAt(const char* className, const DemoPoint& at, float yaw = 0);
// A route of straight legs through the corners, named for the nodes that follow it.
CourseLine Route(const std::string& name, const std::vector<DemoPoint>& corners, bool closed);
// A thing to carry of the pickup type ("pickup_cannonball", "pickup_crystal_red"...) resting on
// the point.
CourseLine ItemAt(const char* type, const DemoPoint& at);
// A cannon standing at the point that fires along -z, loaded with a ball or empty.
CourseLine CannonAt(const DemoPoint& at, bool loaded);
// A pile of tires standing at the point that bounces the avatar up, shown as a crate.
CourseLine TiresAt(const DemoPoint& at, float bounce);
// The camera draws closer while the avatar is within the radius of the point.
CourseLine ZoomAt(const DemoPoint& at, float radius);

// Builds the course's scene, checks its path and writes its volume into the folder with the
// scene, the theme's texture and hum. Throws naming the level when its path cannot be gone.
void WriteCourse(const std::string& folder, const Course& course);
// The scene alone, after the same check, and the files the lines ask to pack beside it.
struct CourseContent {
    std::vector<std::uint8_t> scene;
    std::vector<std::string> packed;
};
CourseContent CourseScene(const Course& course);
