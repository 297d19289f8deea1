/*
 * Registers the "ads" knob, whose handler walks a YAML map and sets the debug flag on the running
 * AdsManager, returning an empty string on success or a message saying what was wrong.
 */
#include "app/lib/FlowRunner.h"
#include "app/lib/flow/FlowKnobs.h"
#include "services/AdsManager.h"

namespace {
std::string AdsKnob(FlowRunner& /*runner*/, const YAML::Node& v) {
    if (!v.IsMap()) return "takes a map, e.g. {testMode: true}";
    // Entries apply as they are read, so a testMode placed before an unknown key stays set
    // although an error is returned.
    for (auto kv : v) {
        std::string key = kv.first.as<std::string>();
        if (key == "testMode") {
            if (!AdsManager::instance) return "no ad controller is running";
            AdsManager::instance->isDebug = kv.second.as<bool>();
        } else {
            return "unknown ad setting '" + key + "'";
        }
    }
    return "";
}
}  // namespace

void ServiceKnobs::Register() { FlowRunner::RegisterKnob("ads", AdsKnob); }
