// The particle banks every level loads.

#include "effects/DemoLevelBanks.h"

#include "effects/DemoEnemyEffects.h"
#include "effects/DemoEntityEffects.h"
#include "effects/DemoEventEffects.h"
#include "files/Files.h"
#include "particle/DemoBank.h"
#include "particle/ParticleBankWriter.h"

void WriteDemoLevelBanks(const std::string& folder)
{
    tools::particle::ParticleBank global = tools::particle::DemoParticleBank();
    // Each call appends and takes its indices from the sizes it finds, so earlier entries keep
    // theirs. The entity and enemy effects copy renderer 0, so the demo bank must bring one.
    AddDemoEventEffects(global);
    AddDemoEntityEffects(global);
    AddDemoEnemyEffects(global);
    tools::ReplaceFile(folder + "/fx_Global.pfb", tools::particle::WriteParticleBank(global));
    tools::ReplaceFile(folder + "/fx_enemy.pfb", tools::particle::WriteParticleBank({}));
}
