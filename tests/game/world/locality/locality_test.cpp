#include <algorithm>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "Gfx/Scene/Scene.h"
#include "scene/SceneWriter.h"
#include "world/entity_data/node_properties.h"
#include "world/locality/locality_control.h"

namespace {

using vec3 = Ostrel::Matrix<1, 3, float>;

// The control hands the level's spaces on without looking into them, so the tests give it empty
// handles that are never destroyed: the space types are not defined here.
template <class T>
Ostrel::Reference<T>& empty_handle()
{
    alignas(Ostrel::Reference<T>) static unsigned char storage[sizeof(Ostrel::Reference<T>)];
    static Ostrel::Reference<T>* const handle = new (storage) Ostrel::Reference<T>();
    return *handle;
}

struct level_spaces {
    Ostrel::Reference<Ostrel::ProcessSpace>& process = empty_handle<Ostrel::ProcessSpace>();
    Ostrel::Reference<Ostrel::VisibleSpace3>& visible = empty_handle<Ostrel::VisibleSpace3>();
    Ostrel::Reference<Ostrel::Solid::Space3>& body = empty_handle<Ostrel::Solid::Space3>();
    Ostrel::Reference<Ostrel::Solid::Space3>& trigger = body;
};

// A view that sees what its rule says, from an eye that the script moves.
struct scripted_view : tal::locality_view {
    vec3 at{0, 0, 0};
    std::function<bool(const vec3&, float)> sees = [](const vec3&, float) { return true; };
    vec3 eye() const override { return at; }
    bool sees_sphere(const vec3& centre, float radius) const override { return sees(centre, radius); }
};

using journal = std::vector<std::string>;

class sign : public tal::local {
public:
    sign(std::string name, const vec3& at, journal& log) : tal::local(at), m_name(std::move(name)), m_log(log) {}
    std::string type_name() const override { return "sign"; }
    void enter_locality(Ostrel::Reference<Ostrel::ProcessSpace>& process, Ostrel::Reference<Ostrel::VisibleSpace3>&,
                        Ostrel::Reference<Ostrel::Solid::Space3>&, Ostrel::Reference<Ostrel::Solid::Space3>&) override
    {
        m_log.push_back("enter " + m_name);
        entered_with = &process;
    }
    void leave_locality() override { m_log.push_back("leave " + m_name); }

    const void* entered_with = nullptr;

private:
    std::string m_name;
    journal& m_log;
};

struct rig {
    tal::locality_control control;
    level_spaces spaces;
    scripted_view view;
    journal log;
    std::vector<boost::shared_ptr<sign>> signs;

    sign& add(const std::string& name, const vec3& at)
    {
        signs.push_back(boost::make_shared<sign>(name, at, log));
        control.register_local(signs.back());
        return *signs.back();
    }
    void step() { control.update(view, spaces.process, spaces.visible, spaces.body, spaces.trigger); }
};

TEST(LocalityControl, OneEntityIsVisitedSixteenTimesAndEntersOnce)
{
    rig r;
    const sign& only = r.add("only", {0, 0, 0});
    r.step();
    EXPECT_EQ(r.log, journal{"enter only"});
    EXPECT_EQ(only.entered_with, &r.spaces.process) << "the spaces are passed on as they are";
    r.step();
    EXPECT_EQ(r.log.size(), 1u);
}

TEST(LocalityControl, TheHeightLimitIsStrict)
{
    struct height_case {
        float camera_height;
        float height_limit;
        bool enters;
    };
    const height_case cases[] = {
        {19.5f, 19.0f, false},
        {19.0f, 19.0f, false},
        {18.9f, 19.0f, true},
        {30.0f, 40.0f, true},
    };
    for (const height_case& c : cases) {
        SCOPED_TRACE(c.camera_height);
        rig r;
        r.add("below", {0, 0, 0}).height_limit = c.height_limit;
        r.view.at = {0, c.camera_height, 0};
        r.step();
        EXPECT_EQ(r.log.size(), c.enters ? 1u : 0u);
    }
}

TEST(LocalityControl, TheWindowStartsSixteenOnAndWraps)
{
    rig r;
    for (int i = 0; i < 20; ++i)
        r.add(std::to_string(i), {0, 0, 0});
    r.step();
    journal expected;
    for (int i : {16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        expected.push_back("enter " + std::to_string(i));
    EXPECT_EQ(r.log, expected);
    r.log.clear();
    r.step();  // cursor 32 % 20 = 12
    EXPECT_EQ(r.log, (journal{"enter 12", "enter 13", "enter 14", "enter 15"}));
}

TEST(LocalityControl, DeadEntitiesAreDroppedWithoutLeaving)
{
    rig r;
    for (int i = 0; i < 40; ++i)
        r.add(std::to_string(i), {0, 0, 0});
    r.step();  // visits 16 to 31
    r.log.clear();
    r.signs[20].reset();  // visited and active
    r.signs[5].reset();   // not visited
    r.view.sees = [](const vec3&, float) { return false; };
    r.step();
    EXPECT_EQ(r.control.entry_count(), 38u);
    for (const std::string& line : r.log)
        EXPECT_EQ(line.rfind("leave ", 0), 0u);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "leave 20"), 0);
}

// Four signs of a kit-made scene, seen by a camera that slides along x and sees 10 units either
// side of its eye.
TEST(LocalityControl, ScriptedCameraOverAKitMadeScene)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("locality_test_" + std::to_string(::getpid()));
    fs::create_directories(data);
    ::setenv("OSTREL_RESOURCE_PATH", data.c_str(), 1);
    tools::SceneWriter writer;
    writer.AddEntity("Sign").String("nodeName", "west").Vector("pos", {-20, 0, 0});
    writer.AddEntity("Sign").String("nodeName", "middle").Vector("pos", {0, 0, 0});
    writer.AddEntity("Sign").String("nodeName", "east").Vector("pos", {20, 0, 0});
    writer.AddEntity("Sign").String("nodeName", "tower").Vector("pos", {0, -25, 0});
    const std::vector<std::uint8_t> bytes = writer.Write();
    std::ofstream(data / "yard.lvl.scene", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    rig r;
    {
        const auto scene = Ostrel::Scene::GetByName("yard.lvl.scene");
        for (std::uint32_t i = 0; i < scene->GetEntityCount(); ++i) {
            const Ostrel::EntityData node = scene->GetEntity(i);
            r.add(tal::get_node_name(node), tal::get_node_position(node)).view_radius = 1.0f;
        }
    }
    r.view.sees = [&r](const vec3& centre, float radius) {
        return centre.x + radius >= r.view.at.x - 10 && centre.x - radius <= r.view.at.x + 10;
    };
    // Frame by frame: the eye's x.
    const float script[] = {-20, -10, 0, 10, 20, 20, 0};
    journal seen;
    for (std::size_t frame = 0; frame < std::size(script); ++frame) {
        r.view.at = {script[frame], 0, 0};
        r.log.clear();
        r.step();
        for (const std::string& line : r.log)
            seen.push_back(std::to_string(frame) + " " + line);
    }
    // The tower is inside the frustum under the eye at x = 0, but 25 below it.
    EXPECT_EQ(seen, (journal{"0 enter west", "1 enter middle", "2 leave west", "3 enter east", "4 leave middle",
                             "6 enter middle", "6 leave east"}));

    ::unsetenv("OSTREL_RESOURCE_PATH");
    fs::remove_all(data);
}

}  // namespace
