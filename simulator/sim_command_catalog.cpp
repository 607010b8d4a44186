/*
 * Joins the per-file command tables into one list in this fixed order. SimDevice then sorts it by
 * name length.
 */
#include "simulator/sim_command_catalog.h"

namespace qcx::sim {

std::vector<SimCommand> simCommandCatalog() {
    std::vector<SimCommand> all;
    for (std::span<const SimCommand> table :
         {simServiceCommands(), simTextCommands(), simControlCommands(), simDownloadCommands(),
          simBootloaderCommands()}) {
        all.insert(all.end(), table.begin(), table.end());
    }
    return all;
}

} // namespace qcx::sim
