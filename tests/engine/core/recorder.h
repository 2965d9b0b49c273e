// Test components that record every hook call into one shared journal.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core.h"

namespace eyrie::testing {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    // Entries that contain `filter`, in order.
    std::vector<std::string> only(const std::string& filter) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(filter) != std::string::npos)
                out.push_back(l);
        return out;
    }
};

// Records the lifecycle and per-frame hooks as "<label>.<hook>".
class Recorder : public Component {
  public:
    Journal* journal = nullptr;
    std::string label;
    std::function<void(Recorder&)> onFrameDo;  // optional action inside onFrame
    std::function<void(Recorder&)> onStartDo;

    void onCreate() override { note("create"); }
    void onActivate() override { note("activate"); }
    void onStart() override {
        note("start");
        if (onStartDo)
            onStartDo(*this);
    }
    void onFrame() override {
        note("frame");
        if (onFrameDo)
            onFrameDo(*this);
    }
    void onPhysicsStep() override { note("physics"); }
    void onDeactivate() override { note("deactivate"); }
    void onDestroy() override { note("destroy"); }

  private:
    void note(const char* hook) {
        if (journal)
            journal->add(label + "." + hook);
    }
};

inline Recorder& addRecorder(Entity& e, Journal& j, std::string label) {
    // Fields are set on a detached entity before it goes live, as a scene loader does.
    auto& r = e.add<Recorder>();
    r.journal = &j;
    r.label = std::move(label);
    return r;
}

}  // namespace eyrie::testing
