#pragma once

#include "port/front_end.h"
#include "ui/mqtt/mqtt_settings.h"

#include <memory>

namespace qcx::ui {

// A station's link to a message broker, run beside another front end (the status lines, the
// window): that front end runs as it would alone, on a port that also starts the link once the
// core has started and ends it before the core stops. The link publishes the station's state
// (retained, with a last will that says it is offline) and its monitor values.
class MqttFrontEnd final : public port::FrontEnd {
public:
    MqttFrontEnd(std::unique_ptr<port::FrontEnd> inner, MqttSettings settings);
    ~MqttFrontEnd() override;

    model::CoreToFrontEnd& fromCore() override { return inner_->fromCore(); }
    model::TrendSink* chart() override { return inner_->chart(); }
    int run(port::FrontEndPort& port) override;

private:
    std::unique_ptr<port::FrontEnd> inner_;
    MqttSettings settings_;
};

} // namespace qcx::ui
