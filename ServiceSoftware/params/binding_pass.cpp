#include "params/binding_pass.h"

namespace qcx::params {

void BindingPass::PAR_Config(int32_t iMode) {
    (void)iMode;
    (void)core_;
}

} // namespace qcx::params
