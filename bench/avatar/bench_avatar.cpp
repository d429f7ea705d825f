// The avatar's per-frame step on the demo level among 50 enemies. Two worlds are stepped frame by
// frame in the same run, each a level's services with the demo level's collision and 50 enemies'
// collision bodies: the first holds the avatar as its tests make it (the kit-made model and the
// default dog) with the player's part of a frame (input handed over, pickups in reach), its input
// scripted to run round a circle through the enemies with a jump now and then; the second holds
// no avatar. The enemies stand in for the enemy classes with their bodies alone: a walking sphere
// each, circling its own spot, and its reaction, touch and hit spheres following it with those
// kinds' categories and collide masks; they answer every contact with the "nothing" reaction, so
// that the avatar keeps running rather than dying. Pushed by the enemies and by its landings, the
// avatar's circle drifts and leaves the yard after some 3,000 frames; so every four laps the avatar
// and the enemies of both worlds start over where they began (untimed), and a run of any length
// stays in the yard.
//
// Counters: "avatar_us" is the avatar's cost per frame, the first world's time less the second's;
// "frame_share_pct" is that share of a 60 Hz frame (16.67 ms) on one core (aim: under 10);
// "world_us" is the world without the avatar; "ratio_no_avatar" is the first world's time over
// the second's; "avatar_contacts" is the enemies' walking spheres touching the avatar per frame
// and "avatar_m_per_s" its mean horizontal speed, as checks that it runs and meets them. Times
// are the stepping thread's processor time; the benchmark's own time is the avatar world's frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <numbers>
#include <vector>

#include "Solid/Shape.h"
#include "Solid/Space3.h"
#include "game/player/avatar/avatar_world.h"
#include "game/player/support/scene_collision.h"
#include "game/world/level_rig/level_rig.h"
#include "thread_clock.h"
#include "world/entity/cast_base.h"
#include "world/reactions/collider.h"

namespace {

using avatar_test::vec3;

using Clock = bench::ThreadClock;

constexpr int kEnemies = 50;
constexpr double kFrameMicroseconds = 1e6 / 60.0;
// The avatar runs one turn of its circle in this many frames and jumps once in every kJumpEvery;
// everything starts over after kRoundFrames.
constexpr int kLapFrames = 240;
constexpr int kJumpEvery = 90;
constexpr int kRoundFrames = 4 * kLapFrames;
const vec3 kAvatarStart{0, 0.5f, -3.0f};
constexpr float kEnemySpeed = 2.5f / 60.0f;
constexpr float kEnemyCircle = 1.5f;

// One enemy's bodies: a walking sphere of radius 0.5 centred 0.5 above its feet, as the enemies'
// walking body is, and the spheres of its model's collision that the enemies ask for.
class Enemy : public tal::collider, public tal::cast_base {
public:
    Enemy(const Ostrel::Reference<Ostrel::Solid::Space3>& space, int index, const tal::cast_base* avatar,
          long& avatarContacts)
        : tal::collider(index + 1),
          m_home{-8.0f + 1.8f * float(index % 10), 0.0f, -8.0f + 3.6f * float(index / 10)},
          m_phase(float(index) * 0.7f),
          m_avatar(avatar),
          m_avatarContacts(avatarContacts)
    {
        m_walker = Sphere(space, 0.5f, 2, 3);
        m_walker->SetGravityEnabled(true);
        m_walker->SetSlopeLimit(0.7f);
        m_walker->SetCollideCallback({this, &Enemy::OnCollide});
        m_followers.push_back(Sphere(space, 0.7f, 0x40, 0x201E));  // reaction
        m_followers.push_back(Sphere(space, 0.6f, 0x80, 0));       // touch
        m_followers.push_back(Sphere(space, 0.5f, 0x200, 0x11));   // hit
        for (auto& follower : m_followers) {
            follower->SetMass(0.0f);
            follower->SetGravityEnabled(false);
        }
        Restart();
    }

    ~Enemy()
    {
        m_walker->SetUserData(nullptr);
        m_walker->SetSpace(nullptr);
        for (auto& follower : m_followers) {
            follower->SetUserData(nullptr);
            follower->SetSpace(nullptr);
        }
    }

    tal::reaction reaction() const override { return tal::nothing_reaction(); }

    // Back where it began, at rest.
    void Restart()
    {
        m_walker->SetPosition(m_home + vec3{kEnemyCircle, 0.5f, 0});
        m_walker->SetVelocity({0, 0, 0});
        m_walker->SetPendingMove({0, 0, 0});
        Follow();
    }

    // Walks a little further round its circle, its other spheres where its body stands.
    void Walk(int frame)
    {
        const float angle = m_phase + float(frame) * kEnemySpeed / kEnemyCircle;
        m_walker->AddPendingMove(vec3{-std::sin(angle), 0, std::cos(angle)} * kEnemySpeed);
        Follow();
    }

private:
    Ostrel::Reference<Ostrel::Solid::Object3> Sphere(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
                                                     float radius, std::uint32_t category, std::uint32_t collide)
    {
        Ostrel::Reference<Ostrel::Solid::Object3> body = Ostrel::Solid::Object3::CreateIn(
            space, Ostrel::Solid::Shape::CreateSphere({0, 0, 0}, radius), Ostrel::Xfm<3, float>().Identity());
        body->SetCategoryMask(category);
        body->SetCollideMask(collide);
        body->SetUserData(static_cast<tal::cast_base*>(this));
        return body;
    }

    void Follow()
    {
        for (auto& follower : m_followers)
            follower->SetPosition(m_walker->GetPosition());
    }

    static void OnCollide(void* user, const Ostrel::Solid::CollideInfo3& info)
    {
        auto* enemy = static_cast<Enemy*>(user);
        if (enemy->m_avatar && info.other->GetUserData() == enemy->m_avatar)
            ++enemy->m_avatarContacts;
    }

    vec3 m_home;
    float m_phase;
    const tal::cast_base* m_avatar;
    long& m_avatarContacts;
    Ostrel::Reference<Ostrel::Solid::Object3> m_walker;
    std::vector<Ostrel::Reference<Ostrel::Solid::Object3>> m_followers;
};

std::vector<std::unique_ptr<Enemy>> Enemies(const Ostrel::Reference<Ostrel::Solid::Space3>& space,
                                            const tal::cast_base* avatar, long& avatarContacts)
{
    std::vector<std::unique_ptr<Enemy>> enemies;
    for (int k = 0; k < kEnemies; ++k)
        enemies.push_back(std::make_unique<Enemy>(space, k, avatar, avatarContacts));
    return enemies;
}

void WalkAll(const std::vector<std::unique_ptr<Enemy>>& enemies, int frame)
{
    for (const auto& enemy : enemies)
        enemy->Walk(frame);
}

void RestartAll(const std::vector<std::unique_ptr<Enemy>>& enemies)
{
    for (const auto& enemy : enemies)
        enemy->Restart();
}

// Running round the yard's middle, jumping now and then.
avatar_test::buttons ScriptedInput(int frame)
{
    const float angle = float(frame % kLapFrames) * 2.0f * std::numbers::pi_v<float> / kLapFrames;
    avatar_test::buttons held;
    held.x = std::cos(angle);
    held.z = std::sin(angle);
    held.jump = frame % kJumpEvery == 0;
    return held;
}

void AvatarStepAmongEnemies(benchmark::State& state)
{
    long avatarContacts = 0, ignored = 0;
    avatar_test::avatar_world withAvatar;
    const tal::cast_base* avatarUser = static_cast<tal::cast_base*>(withAvatar.avatar.get());
    const auto withEnemies = Enemies(withAvatar.level.bodies, avatarUser, avatarContacts);
    withAvatar.stand_at(kAvatarStart);

    level_rig withoutAvatar;
    player_test::scene_collision withoutCollision("demo.lvl.scene", withoutAvatar.bodies);
    const auto withoutEnemies = Enemies(withoutAvatar.bodies, nullptr, ignored);

    Clock::duration withTime{}, withoutTime{};
    double travelled = 0;
    int frame = 0;
    avatarContacts = 0;
    for (auto _ : state) {
        if (frame == kRoundFrames) {
            frame = 0;
            RestartAll(withEnemies);
            RestartAll(withoutEnemies);
            // The settling frames are not the run's: their contacts are not counted.
            const long contacts = avatarContacts;
            withAvatar.stand_at(kAvatarStart);
            avatarContacts = contacts;
        }
        const vec3 focus = withAvatar.avatar->focus_point();
        const vec3 before = withAvatar.avatar->body_position();
        const auto t0 = Clock::now();
        WalkAll(withEnemies, frame);
        withAvatar.frame(ScriptedInput(frame));
        const auto t1 = Clock::now();
        WalkAll(withoutEnemies, frame);
        withoutAvatar.look_at(focus + vec3{4.5f, 8.0f, 4.5f}, focus);
        withoutAvatar.step();
        const auto t2 = Clock::now();
        withTime += t1 - t0;
        withoutTime += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++frame;
        const vec3 moved = withAvatar.avatar->body_position() - before;
        travelled += std::hypot(moved.x, moved.z);
        if (withAvatar.avatar->death_begun() || withAvatar.avatar->body_position().y < -1.0f) {
            state.SkipWithError("the avatar left the yard or died: the run is not the one described");
            break;
        }
    }
    if (state.error_occurred())
        return;
    const double frames = double(state.iterations());
    const double withUs = std::chrono::duration<double, std::micro>(withTime).count() / frames;
    const double withoutUs = std::chrono::duration<double, std::micro>(withoutTime).count() / frames;
    state.SetLabel("a level frame with the avatar among 50 enemies");
    state.counters["ratio_no_avatar"] = withUs / withoutUs;
    state.counters["avatar_us"] = withUs - withoutUs;
    state.counters["frame_share_pct"] = (withUs - withoutUs) / kFrameMicroseconds * 100.0;
    state.counters["world_us"] = withoutUs;
    state.counters["avatar_contacts"] = double(avatarContacts) / frames;
    state.counters["avatar_m_per_s"] = travelled / frames * 60.0;
}
BENCHMARK(AvatarStepAmongEnemies)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
