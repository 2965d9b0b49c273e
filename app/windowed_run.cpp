#include "app/windowed_run.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <ostream>
#include <variant>
#include <vector>

#include "app/play_benchmark.h"
#include "engine/render/renderer.h"
#include "engine/window.h"

namespace eyrie::app {

namespace {

// Under LeakSanitizer, the OpenGL driver's allocations would be reported at exit because the driver
// is unloaded when the window closes, taking with it the statics that still point at them (and its
// frames, which then cannot be named in a suppression). Every library loaded once the display stack
// is up stays loaded until the process ends, so only real leaks are reported. Elsewhere this does
// nothing.
void keepDisplayLibrariesLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

struct FrameFigures {
    double median = 0, p95 = 0;  // milliseconds
};

// Nearest-rank percentiles of frame times given in seconds.
FrameFigures figuresOf(std::vector<double> seconds) {
    if (seconds.empty())
        return {};
    std::sort(seconds.begin(), seconds.end());
    auto rank = [&](double share) {
        const auto index =
            static_cast<std::size_t>(std::ceil(share * static_cast<double>(seconds.size()))) - 1;
        return seconds[std::min(index, seconds.size() - 1)] * 1000.0;
    };
    return {rank(0.5), rank(0.95)};
}

std::string milliseconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", ms);
    return text;
}

bool loadStartScene(Engine& engine, const std::string& scene, std::ostream& err) {
    std::vector<std::string> errors;
    if (engine.loadSceneNow(scene, &errors))
        return true;
    for (std::size_t i = 0; i < errors.size(); ++i)
        err << (i == 0 ? "eyrie: " : "") << errors[i] << '\n';
    return false;
}

// The median of what the world frames handed to GL: triangles and draw calls per frame.
FrameCounts medianCounts(const std::vector<FrameCounts>& counts) {
    if (counts.empty())
        return {};
    std::vector<std::size_t> triangles, draws;
    triangles.reserve(counts.size());
    draws.reserve(counts.size());
    for (const FrameCounts& c : counts) {
        triangles.push_back(c.triangles);
        draws.push_back(c.draws);
    }
    const std::size_t middle = counts.size() / 2;
    std::nth_element(triangles.begin(), triangles.begin() + static_cast<std::ptrdiff_t>(middle),
                     triangles.end());
    std::nth_element(draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(middle), draws.end());
    return {triangles[middle], draws[middle]};
}

struct CaseFigures {
    FrameFigures empty, world;
    FrameCounts counts;   // per world frame, the median
    bool reused = false;  // the scene's last frame showed the kept picture of a still world
};

// Times the empty frame (clear, overlay, swap) and the scene's frame in the same run, alternating them.
CaseFigures timeFrames(GameLoop& loop, const Renderer& renderer, int frames) {
    AlternatingTimes times = loop.benchmarkAlternating(frames);
    CaseFigures figures{figuresOf(std::move(times.empty)), figuresOf(std::move(times.world)),
                        medianCounts(times.counts), false};
    figures.reused = renderer.lastWorldReused();
    return figures;
}

std::string ratioText(double over, double under) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", under > 0 ? over / under : 0.0);
    return text;
}

void printCase(std::ostream& out, const std::string& label, const CaseFigures& f) {
    char line[256];
    std::snprintf(line, sizeof line, "%-24s %8.2f %8.2f %8.2f %8.2f %6s %6s %9zu %6zu", label.c_str(),
                  f.empty.median, f.empty.p95, f.world.median, f.world.p95,
                  ratioText(f.world.median, f.empty.median).c_str(),
                  ratioText(f.world.p95, f.world.median).c_str(), f.counts.triangles, f.counts.draws);
    out << line << (f.reused ? "   still: its kept picture shown again" : "") << '\n';
}

void printHeader(std::ostream& out, const Vec2& size, int frames) {
    out << "bench: " << size.x << "x" << size.y << ", " << frames
        << " empty and scene frames each, alternating; milliseconds; triangles and draw calls handed to GL "
           "for"
           " the world, per scene frame (median)\n";
    char line[256];
    std::snprintf(line, sizeof line, "%-24s %8s %8s %8s %8s %6s %6s %9s %6s", "scene", "empty", "empty95",
                  "scene", "scene95", "ratio", "p95/md", "triangles", "draws");
    out << line << '\n';
}

int runBenchmark(Engine& engine, GameLoop& loop, const Renderer& renderer, const Options& options,
                 const std::string& scene, std::ostream& out, std::chrono::steady_clock::time_point started) {
    loop.benchmark(1, true);
    const double startup =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const CaseFigures figures = timeFrames(loop, renderer, options.benchFrames);
    printHeader(out, engine.screenSize(), options.benchFrames);
    printCase(out, scene, figures);
    if (!figures.reused) {
        out << "drawn: " << renderer.lastStats().meshDraws << " meshes, " << renderer.lastStats().triangles
            << " triangles\n";
    }
    out << "start-up to the first drawn frame: " << milliseconds(startup) << '\n';
    return 0;
}

// Each case of the list in turn, set up untimed, then timed like a single scene.
int runPlayBenchmark(Engine& engine, GameLoop& loop, const Renderer& renderer, const Options& options,
                     std::ostream& out, std::ostream& err) {
    auto parsed = parsePlayCases(*options.benchScenes);
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        err << "eyrie: --bench-scenes: " << *message << '\n';
        return 2;
    }
    const std::vector<std::string> build = engine.buildList();
    printHeader(out, engine.screenSize(), options.benchFrames);
    int status = 0;
    for (const PlayCase& playCase : std::get<std::vector<PlayCase>>(parsed)) {
        if (std::find(build.begin(), build.end(), playCase.scene) == build.end()) {
            out << playCase.label() << ": skipped, no such scene in this build\n";
            continue;
        }
        if (auto why = preparePlayCase(engine, playCase)) {
            err << "eyrie: " << playCase.label() << ": " << *why << '\n';
            status = 2;
            continue;
        }
        const CaseFigures figures = timeFrames(loop, renderer, options.benchFrames);
        printCase(out, playCase.label(), figures);
    }
    return status;
}

}  // namespace

OpenedWindow openWindowWhile(const Options& options, const std::function<void()>& work) {
    auto working = std::async(std::launch::async, work);
    OpenedWindow opened;
    WindowSettings settings;
    settings.fullscreen = options.fullscreen;
    settings.vsync = options.benchFrames == 0;
    settings.hidden = true;  // shown once the scene has loaded: a bad scene never flashes a window
    opened.window = Window::open(settings, opened.error);
    if (opened.window)
        keepDisplayLibrariesLoaded();
    working.get();  // rethrows what the work threw
    return opened;
}

int runWindowed(Engine& engine, const Options& options, const std::string& scene, OpenedWindow opened,
                std::ostream& out, std::ostream& err, std::chrono::steady_clock::time_point started) {
    if (!opened.window) {
        err << "eyrie: cannot open the game's window: " << opened.error
            << " (run with --headless for no window, or --scenario FILE)\n";
        return 2;
    }
    auto& window = opened.window;
    const PixelSize drawable = window->drawableSize();
    engine.setScreenSize(Vec2(drawable.width, drawable.height));
    if (!loadStartScene(engine, scene, err))
        return 2;
    window->show();
    Renderer renderer;
    GameLoop loop(engine, *window, renderer);
    if (options.benchFrames > 0 && options.benchScenes)
        return runPlayBenchmark(engine, loop, renderer, options, out, err);
    if (options.benchFrames > 0)
        return runBenchmark(engine, loop, renderer, options, scene, out, started);
    LoopRun run;
    if (options.screenshot) {
        run.frames = options.framesGiven ? options.frames : kScreenshotFrames;
        run.screenshot = *options.screenshot;
        run.fixedFrameTime = true;
        run.pauseWithoutFocus = false;
    } else if (options.framesGiven) {
        run.frames = options.frames;
    }
    const LoopResult result = loop.run(run);
    if (options.screenshot) {
        if (!result.screenshotSaved) {
            err << "eyrie: --screenshot could not write " << *options.screenshot << ": "
                << result.screenshotError << '\n';
            return 2;
        }
    }
    return 0;
}

namespace {

// A hidden window's context with an offscreen framebuffer of the engine's screen size: scenario
// runs have no window of their own, and a hidden window's back buffer cannot be trusted to hold pixels.
class OffscreenPicture {
  public:
    static std::unique_ptr<OffscreenPicture> open(std::string& error) {
        WindowSettings settings;
        settings.hidden = true;
        settings.allowOffscreen = true;  // no display at all still gives a picture
        settings.vsync = false;
        auto window = Window::open(settings, error);
        if (!window)
            return nullptr;
        auto picture = std::unique_ptr<OffscreenPicture>(new OffscreenPicture(std::move(window)));
        keepDisplayLibrariesLoaded();
        return picture;
    }

    std::optional<std::string> shoot(Engine& engine, const std::string& file) {
        const Vec2 size = engine.screenSize();
        const int width = std::max(1, static_cast<int>(size.x));
        const int height = std::max(1, static_cast<int>(size.y));
        if (!target_.resize(width, height))
            return std::string("the offscreen picture could not be made");
        target_.bind();
        renderer_->drawFrame(engine, width, height, engine.clock().unscaledDeltaTime(), OverlayInput{});
        std::vector<std::uint8_t> picture;
        const bool read = target_.read(picture);
        OffscreenTarget::unbind();
        if (!read)
            return std::string("the offscreen picture could not be read back");
        std::string error;
        if (!writePng(file, width, height, picture, error))
            return error;
        return std::nullopt;
    }

  private:
    explicit OffscreenPicture(std::unique_ptr<Window> window)
        : window_(std::move(window)), renderer_(std::make_unique<Renderer>()) {}

    std::unique_ptr<Window> window_;  // declared first: the context outlives the renderer
    std::unique_ptr<Renderer> renderer_;
    OffscreenTarget target_;
};

}  // namespace

std::function<std::optional<std::string>(Engine&, const std::string&)> scenarioScreenshots() {
    struct State {
        std::unique_ptr<OffscreenPicture> picture;
        std::string openError;
    };
    auto state = std::make_shared<State>();
    return [state](Engine& engine, const std::string& file) -> std::optional<std::string> {
        if (!state->picture && state->openError.empty()) {
            state->picture = OffscreenPicture::open(state->openError);
            if (!state->picture && state->openError.empty())
                state->openError = "no window could be opened";
        }
        if (!state->picture)
            return "no display to draw on (" + state->openError + ")";
        return state->picture->shoot(engine, file);
    };
}

}  // namespace eyrie::app
