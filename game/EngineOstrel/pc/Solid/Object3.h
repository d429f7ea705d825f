#pragma once
// One body in a collision space: a shape placed by a basis and a position, masks that decide what
// it meets, a mass that decides how contacts move it, a velocity integrated in fixed steps of
// 1/60 s, callbacks for contacts and for the end of each step, and an owner pointer.
// Game thread only; the count is plain.

#include <cstdint>

#include "Ostrel/core/Reference.h"
#include "Solid/Shape.h"
#include "Win/Math/Xfm.h"

namespace Ostrel::Solid {

struct Object3;
struct Space3;
struct GridCell;
struct CollideInfo3;

// Fixed steps of 0.016666668 s. Positions are displacements from the start of the current
// collision step.
struct Integrator {
    float step = 0.016666668f;
    Vector3 base{};
    Vector3 stepDisplacement{};
    Vector3 velocity{};
    float timeLeft = 0;
    Vector3 interpolated{};

    // Runs dv (the velocity change of one fixed step) over dt seconds.
    void Advance(const Vector3& dv, float dt);
    // Changes the velocity and keeps the interpolated position where it is.
    void SetVelocity(const Vector3& v);
};

struct MoveCallback {
    void* user = nullptr;
    void (*function)(void* user, const Vector3& position) = nullptr;
};

struct CollideCallback {
    void* user = nullptr;
    void (*function)(void* user, const CollideInfo3& info) = nullptr;
};

// The ground contact of the last step.
struct GroundContact {
    Object3* other = nullptr;
    std::int32_t part = -1;
    std::uint32_t bits = 0;
    Vector3 normal{};
    // The normal's dot product with the gravity direction.
    float dot = 1.0f;
};

struct Object3 {
    std::uint32_t count = 1;
    Space3* space = nullptr;  // holds one reference
    Object3* next = nullptr;
    Object3* prev = nullptr;
    std::uint8_t enabled = 1;
    // The cosine of the steepest contact that still counts as ground.
    float slopeLimit = 1.0f;
    std::uint8_t gravity = 1;
    std::uint8_t friction = 1;
    std::uint8_t moved = 0;
    std::uint8_t unresolved = 0;
    std::uint8_t identity = 1;
    Basis3 basis = Basis3{}.Identity();
    Vector3 position{};
    Basis3 transpose = Basis3{}.Identity();
    GridCell* cell = nullptr;
    Object3* cellNext = nullptr;
    Object3* cellPrev = nullptr;
    std::uint32_t collideMask = 0xFFFFFFFFu;
    std::uint32_t categoryMask = 0xFFFFFFFFu;
    Reference<Shape> shape;
    std::uint32_t effectiveCollide = 0xFFFFFFFFu;
    std::uint32_t effectiveCategory = 0xFFFFFFFFu;
    // 0: contacts are reported but never resolved and the object is not integrated;
    // kMaxFloat: immovable.
    float mass = 1.0f;
    Integrator integrator;
    Vector3 pendingMove{};
    GroundContact contact;
    Object3* groundObject = nullptr;
    Vector3 carryPoint{};
    Vector3 worldCarryPoint{};
    MoveCallback moveCallback;
    CollideCallback collideCallback;
    void* userData = nullptr;

    static Reference<Object3> Create();
    static Reference<Object3> CreateIn(const Reference<Space3>& space, const Reference<Shape>& shape,
                                       const Xfm<3, float>& xfm);
    static void Release(Object3* object);

    void SetSpace(Space3* space);
    void SetSpace(const Reference<Space3>& space);
    Reference<Space3> GetSpace() const;
    void SetEnabled(bool enabled);
    void SetShape(const Reference<Shape>& shape);
    void SetCollideMask(std::uint32_t mask);
    void SetCategoryMask(std::uint32_t mask);

    void SetBasis(const Basis3& basis);
    void SetPosition(const Vector3& position);
    void SetTransform(const Xfm<3, float>& xfm);
    const Vector3& GetPosition() const { return position; }

    void SetVelocity(const Vector3& v);
    void AddVelocity(const Vector3& v);
    const Vector3& GetVelocity() const { return integrator.velocity; }
    void SetPendingMove(const Vector3& move) { pendingMove = move; }
    void AddPendingMove(const Vector3& move) { pendingMove += move; }
    void SetMass(float value) { mass = value; }
    void SetSlopeLimit(float value) { slopeLimit = value; }
    void SetGravityEnabled(bool on) { gravity = on; }
    void SetFriction(bool on) { friction = on; }

    void SetCollideCallback(const CollideCallback& callback) { collideCallback = callback; }
    void SetMoveCallback(const MoveCallback& callback) { moveCallback = callback; }
    const GroundContact& GetContact() const { return contact; }
    Reference<Object3> GetContactObject() const;
    void SetUserData(void* data) { userData = data; }
    void* GetUserData() const { return userData; }

    // Clears every ground contact and ground object in the space that names this object, and its
    // own.
    void ClearContactsTo();

    // Whether the space's grid should hold the object.
    bool WantsFiling() const;
    // Places in, moves within or takes out of the grid as WantsFiling says.
    void UpdateFiling();
    bool IsFiled() const { return cell != nullptr; }

private:
    void UpdateEffectiveMasks();
};

}  // namespace Ostrel::Solid

template <>
struct Ostrel::ReferenceCounting<Ostrel::Solid::Object3> {
    static void Add(Solid::Object3* object) { ++object->count; }
    static void Release(Solid::Object3* object) { Solid::Object3::Release(object); }
};

// Defined with the space, so that handles to a space work wherever Object3.h is included.
template <>
struct Ostrel::ReferenceCounting<Ostrel::Solid::Space3> {
    static void Add(Solid::Space3* space);
    static void Release(Solid::Space3* space);
};
