// libFuzzer target: any bytes as a scene file, through building, references, templates, the
// lifecycle and events. scripts/fuzz scene_loader_fuzz runs it.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/scene_loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eyrie::fuzz::loadSceneInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
