// The particle system on the recording backend with kit-made banks in a private data folder:
// registering banks, the first bank's effect of a name, pools and renderers shared between
// effects, sub-effect templates, combo and beam children, texture names from paths, and pools freed one frame after
// their last emitter and particle have gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Gx/Context/ThreadContext.h"
#include "ParticleSystem/BeamEmitter/qpParticleEmitterBeam.h"
#include "ParticleSystem/ComboEmitter/qpParticleEmitterCombo.h"
#include "ParticleSystem/System/TextureFromPath.h"
#include "ParticleSystem/System/qpParticleSystem.h"
#include "d3d11/recording.h"
#include "particle/ParticleBankWriter.h"
#include "support/error_text.h"
#include "texture/TextureWriter.h"

namespace {

using namespace Ostrel;
namespace kit = tools::particle;
namespace fs = std::filesystem;
using testsupport::ErrorOf;

constexpr float kFrame = 1.0f / 60;

// The renderer is an index into the bank's renderers, where WriteBank puts a single one; -1 means
// none. The capacity becomes that of the pool made for the definition.
kit::ParticleDefinition Particle(const char* name, std::uint32_t capacity, int renderer = 0)
{
    kit::ParticleDefinition definition{name, renderer, {}, {}};
    definition.header.capacity = capacity;
    return definition;
}

// The sub-effect is an index into the effects of the bank, with -1 for none.
kit::BurstEmitter Burst(std::uint32_t count, float life, int subEffect = -1)
{
    kit::BurstEmitter burst;
    burst.count = count;
    burst.life = {life, 0};
    burst.subEffect = subEffect;
    return burst;
}

class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        m_data = fs::temp_directory_path() / ("particle_system_test_" + std::to_string(::getpid()));
        fs::create_directories(m_data);
        ::setenv("OSTREL_RESOURCE_PATH", m_data.c_str(), 1);
        // Installed before the context is made, so that the context is created on the recorder.
        platform::d3d11::InstallBackend(recorder);
        context = Gx::ThreadContext::MakeRef();
        const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
        // The name the system looks for when a renderer asks for "fx/spark.tex": directories
        // dropped and "ture" added.
        Write("spark.texture", tools::WriteTexture(white.data(), 4, 4, tools::TextureFormat::Rgba8));
    }
    void TearDown() override
    {
        // Torn down in the reverse order of use: the system first, then the context, then the
        // backend. Left to the members' destructors, the system would outlive the backend removed
        // here.
        system.reset();
        context.reset();
        platform::d3d11::InstallBackend(nullptr);
        ::unsetenv("OSTREL_RESOURCE_PATH");
        fs::remove_all(m_data);
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a test loads it.
        std::ofstream(m_data / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A bank drawn by one renderer of "fx/spark.tex".
    void WriteBank(const std::string& name, std::vector<kit::ParticleDefinition> particles,
                   std::vector<kit::Effect> effects)
    {
        kit::ParticleBank bank;
        kit::QuadRenderer renderer;
        renderer.name = "quads";
        renderer.texture = "fx/spark.tex";
        bank.renderers.push_back(renderer);
        bank.particles = std::move(particles);
        bank.effects = std::move(effects);
        Write(name, kit::WriteParticleBank(bank));
    }

    // Adding only registers a name; the files are opened by LoadEffectFiles, which is where a
    // missing bank fails.
    void Load(std::initializer_list<const char*> banks)
    {
        for (const char* bank : banks)
            system->AddEffectFile(bank);
        system->LoadEffectFiles();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            system->Update(kFrame);
    }

    fs::path m_data;
    std::shared_ptr<platform::d3d11::Recorder> recorder = std::make_shared<platform::d3d11::Recorder>();
    std::shared_ptr<Gx::ThreadContext> context;
    // Built with the fixture, before SetUp has set the data folder and the backend, so
    // construction cannot depend on either.
    std::unique_ptr<qpParticleSystem> system = std::make_unique<qpParticleSystem>();
};

// Appending to "spark.tex" gives "spark.texture". The result fits a buffer of 64 with its
// terminator, so 70 letters are cut to 63 and the suffix is lost. An empty path gives an empty
// name and false.
TEST(TextureFromPath, NameIsTheLastComponentWithTure)
{
    struct Case {
        std::string path;
        std::string name;
    };
    for (const Case& c : {Case{"fx/textures/spark.tex", "spark.texture"}, Case{"spark.tex", "spark.texture"},
                          Case{"data:spark.tex", "spark.texture"}, Case{"data:fx/spark.tex", "spark.texture"},
                          Case{"", ""}, Case{"fx/" + std::string(70, 'x'), std::string(63, 'x')}})
        EXPECT_EQ(TextureNameFromPath(c.path.c_str()), c.name) << c.path;
    char name[64];
    EXPECT_FALSE(TextureFromPath("", name));
    EXPECT_EQ(name[0], '\0');
}

TEST_F(ParticleSystemTest, BanksRegisterOnceAndTheFirstBankWinsAName)
{
    WriteBank("a.pfb", {Particle("small", 10)}, {{"boom", 0, Burst(5, 1)}});
    WriteBank("b.pfb", {Particle("large", 20)}, {{"boom", 0, Burst(5, 1)}, {"only_b", 0, Burst(5, 1)}});
    // Registered here and again in the Load below, yet the count stays at two banks.
    system->AddEffectFile("a.pfb");
    Load({"b.pfb", "a.pfb"});
    EXPECT_EQ(system->BankCount(), 2);
    // Effects are counted per bank, so the hidden second "boom" is included.
    EXPECT_EQ(system->EffectCount(), 3);
    const auto boom = system->CreateEffect("boom");
    ASSERT_TRUE(boom);
    EXPECT_EQ(boom->Pool()->Capacity(), 10) << "the bank registered first";
    EXPECT_STREQ(boom->Name(), "boom");
    const auto onlyB = system->CreateEffect("only_b");
    EXPECT_EQ(onlyB->Pool()->DefinitionIndex(), 1) << "global index: bank b's definition after bank a's one";
    EXPECT_EQ(system->CreateEffect("nothing"), nullptr);
    // One pool each for "boom" and "only_b", both still held; the unknown name made none.
    EXPECT_EQ(system->PoolCount(), 2);
}

TEST_F(ParticleSystemTest, EffectsOfOneDefinitionSharePoolAndRenderer)
{
    WriteBank("fx.pfb", {Particle("a", 10), Particle("b", 30), Particle("none", 5, -1)},
              {{"one", 0, Burst(5, 1)},
               {"two", 0, Burst(5, 1)},
               {"other", 1, Burst(5, 1)},
               {"bare", 2, Burst(5, 1)},
               {"empty", -1, Burst(5, 1)}});
    Load({"fx.pfb"});
    const auto one = system->CreateEffect("one"), two = system->CreateEffect("two");
    const auto other = system->CreateEffect("other"), bare = system->CreateEffect("bare");
    EXPECT_EQ(one->Pool(), two->Pool());
    EXPECT_NE(one->Pool(), other->Pool());
    EXPECT_EQ(one->Pool()->Renderer(), other->Pool()->Renderer());
    EXPECT_EQ(bare->Pool()->Renderer(), nullptr);
    qpParticleRendererBase* renderer = system->RendererOf(0);
    ASSERT_NE(renderer, nullptr);
    // 10 + 30; the third definition names no renderer and adds nothing.
    EXPECT_EQ(renderer->QuadCapacity(), 40u) << "the capacities of every definition that names it";
    // Users are counted per pool: "one" and "two" share a pool, so the three effects drawn here
    // make two users.
    EXPECT_EQ(renderer->UserCount(), 2u);
    EXPECT_EQ(system->BezierCache().Count(), 1u);
    EXPECT_EQ(system->CreateEffect("empty")->Pool(), nullptr);

    // An effect is ticked by its holder; the system's Update then advances and draws the pools.
    one->Tick(kFrame);
    other->Tick(kFrame);
    system->Update(kFrame);
    // Five quads from each ticked effect. They sit in two pools, hence two draws though the
    // renderer is the same.
    EXPECT_EQ(renderer->QuadsUsed(), 10u);
    EXPECT_EQ(renderer->DrawList().size(), 2u);
}

TEST_F(ParticleSystemTest, PoolsAreMarkedThenFreedTheNextFrame)
{
    // A life of 0.04 outlasts two updates (0.033) but not three (0.05), which sets the frame
    // counts below.
    WriteBank("fx.pfb", {Particle("a", 10)}, {{"puff", 0, Burst(3, 0.04f)}});
    Load({"fx.pfb"});
    auto puff = system->CreateEffect("puff");
    puff->Tick(kFrame);
    // Read while the emitter still gives access to the pool. A serial is compared later because a
    // new pool might be given the address of a freed one.
    const int serial = puff->Pool()->Serial();
    puff.reset();
    Frames(2);
    EXPECT_NE(system->PoolOf(0), nullptr) << "its particles still live";
    // The third update ends the last particles and takes the pool out of use, but it is still
    // counted until the next one.
    Frames(1);
    EXPECT_EQ(system->PoolOf(0), nullptr) << "marked: no emitter, no particle";
    EXPECT_EQ(system->PoolCount(), 1);
    // Asked for between marking and deletion, when the old pool may no longer be handed out.
    auto again = system->CreateEffect("puff");
    EXPECT_NE(again->Pool()->Serial(), serial) << "a fresh pool while the old one waits";
    EXPECT_EQ(system->PoolCount(), 2);
    Frames(1);
    EXPECT_EQ(system->PoolCount(), 1) << "the marked pool is deleted at the start of the next update";
    EXPECT_EQ(system->PoolOf(0), again->Pool());
}

TEST_F(ParticleSystemTest, SubEffectTemplatesAreBuiltInactive)
{
    // "rocket" names effect 0, "trail", which draws from definition 1, so creating the rocket
    // alone must also open the pool of definition 1.
    WriteBank("fx.pfb", {Particle("carrier", 10), Particle("spark", 100)},
              {{"trail", 1, Burst(1, 0.2f)}, {"rocket", 0, Burst(2, 0.5f, 0)}});
    Load({"fx.pfb"});
    auto rocket = system->CreateEffect("rocket");
    ASSERT_NE(rocket->SubEffect(), nullptr);
    EXPECT_FALSE(rocket->SubEffect()->IsActive());
    EXPECT_EQ(rocket->SubEffect()->Pool(), system->PoolOf(1));
}

TEST_F(ParticleSystemTest, CombosAndBeamsGetTheirChildrenStopped)
{
    kit::ComboEmitter combo;
    combo.children = {{0, 0.5f, 1}, {1, 0, 2}};
    kit::BeamEmitter beam;
    beam.renderer = 0;
    // The first argument is the start mode: 1 makes a child, 0 leaves the module without one.
    beam.modules = {kit::EffectReference(1, 0, 0, 0), kit::EffectReference(0, 0, 1, 0)};
    // "show" and "ray" name no particle definition; the pools belong to their children, and the
    // beam reaches its renderer by its own index.
    WriteBank("fx.pfb", {Particle("a", 10)},
              {{"puff", 0, Burst(1, 1)}, {"flash", 0, Burst(2, 1)}, {"show", -1, combo}, {"ray", -1, beam}});
    Load({"fx.pfb"});

    auto show = system->CreateEffect("show");
    // A cast to a reference throws if the system made another type of emitter, which fails the
    // test at once.
    auto& parent = dynamic_cast<qpParticleEmitterCombo&>(*show);
    ASSERT_EQ(parent.ChildCount(), 2);
    for (int place = 0; place < 2; ++place) {
        EXPECT_FALSE(parent.Child(place).IsActive());
        EXPECT_FALSE(parent.IsRunning(place));
        EXPECT_EQ(parent.Child(place).Pool(), system->PoolOf(0));
    }
    EXPECT_EQ(parent.Child(1).Definition()[0], 2u) << "slot order";

    auto ray = system->CreateEffect("ray");
    auto& emitter = dynamic_cast<qpParticleEmitterBeam&>(*ray);
    ASSERT_NE(emitter.Renderer(), nullptr);
    EXPECT_EQ(emitter.Renderer(), system->RendererOf(0));
    ASSERT_NE(emitter.ModuleChild(0), nullptr);
    EXPECT_FALSE(emitter.ModuleChild(0)->IsActive());
    EXPECT_EQ(emitter.ModuleChild(1), nullptr) << "start mode 0 makes no child";
    // Compared as a difference because the pool behind the children is a user of this renderer as
    // well.
    const std::uint32_t users = emitter.Renderer()->UserCount();
    ray.reset();
    EXPECT_EQ(system->RendererOf(0)->UserCount(), users - 1) << "a beam leaves its renderer's users";
}

TEST_F(ParticleSystemTest, MissingBanksFail)
{
    // A separate system, so the failed load leaves the fixture's one alone.
    qpParticleSystem other;
    other.AddEffectFile("missing.pfb");
    EXPECT_EQ(ErrorOf([&] { other.LoadEffectFiles(); }), "Could not open file \"" + (m_data / "missing.pfb").string() +
                                                             "\" - The system cannot find the file specified.\r\n");
}

}  // namespace
