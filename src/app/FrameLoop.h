#pragma once
// The driver's run in three steps: set-up, one frame, tear-down. Desktop and headless builds loop
// over Frame(); a browser calls Frame() once per animation callback (emscripten_set_main_loop).
//
//   int status = 0;
//   std::unique_ptr<FrameLoop> loop = FrameLoop::Open(options, &status);  // null: set-up failed, status 1 or 2
//   if (loop) {
//       while (loop->Frame()) {}
//       status = loop->Close();
//   }
//
// docs/ARCHITECTURE.md shows what one frame does, in order.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessUrlOpener.h"
#include "platform/render/AssetCatalog.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Config.h"

namespace platform {
class DriverHooks;
class FilePrefsStore;
class HttpClient;
class ImageDecoderService;
class ScratchFolder;
class World;
}  // namespace platform

namespace rb::app {

class ReplayPlayer;
class ReplayRecorder;
struct Replay;
class ScriptPlayer;

class FrameLoop {
public:
    // Reads the configuration, opens the preferences, registers the game, makes the world and the
    // backend, reads the script and opens the trace, and loads the home scene. On failure: null,
    // the message on stderr and *status the exit status (2 for bad input, 1 for other failures).
    static std::unique_ptr<FrameLoop> Open(const Options& options, int* status);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame: the backend's input, the script's commands due, HTTP, the world's step, drawing
    // and sound, then snapshots and shots. False once the run has ended (and from then on).
    bool Frame();

    // Writes the exit snapshot, flushes the trace and releases the preferences, configuration and
    // URL opener slots; returns the exit status (0, 1 or 2). Later calls return the same status.
    int Close();

    // The state object of the trace for the current frame (the browser page's tests read it).
    std::string State(const std::string& label);
    // The index of the scene running now (what the state object's "scene" says, without building it).
    int SceneIndex() const;

    // The session's replay so far (empty when this run records none), ending in the current state.
    std::string Recording();
    // Records a game command run by whoever drives the loop, before the coming frame (the soak's player).
    void RecordCommand(const std::string& name, const std::vector<std::string>& args);

private:
    explicit FrameLoop(const Options& options);
    bool SetUp(int* status);
    bool Step();
    void Snapshot(const std::string& label);
    // A trace write failed (a full disk): says so once, and the run ends with status 1.
    void TraceFailed();
    // Replays: reading one and setting the run up as it was recorded, recording this one, saving it.
    bool SetUpReplay(std::string* error, int* code);
    void StartRecording(const std::string& prefsText);
    bool SaveRecording(const std::string& path, std::string* error);
    void SaveRecordingNow();

    // Members in the order they are made; the world goes before the HTTP client and the backend.
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();   // the game's start
    Options opt_;
    std::string assetsLooked_;   // where the assets were looked for, for the error
    platform::AssetCatalog assets_;
    platform::Config config_;
    std::unique_ptr<platform::ScratchFolder> scratchData_;   // a headless run's saves, gone with the loop
    std::unique_ptr<platform::FilePrefsStore> prefs_;
    platform::BehaviourRegistry registry_;
    platform::DriverHooks& hooks_;
    std::unique_ptr<platform::Backend> backend_;
    platform::HeadlessUrlOpener headlessUrls_;
    std::unique_ptr<platform::HttpClient> http_;  // outlives every routine that holds a request
    std::unique_ptr<platform::ImageDecoderService> images_;
    std::unique_ptr<platform::World> world_;
    Script script_;
    std::ofstream trace_;
    std::optional<double> duration_;
    std::unique_ptr<ScriptPlayer> player_;
    int status_ = 0;
    bool ended_ = false;
    bool closed_ = false;
    bool traceFailed_ = false;
    std::string dataDir_;
    uint32_t seed_ = 1;   // the run's seed, given or drawn (a recording keeps it)
    std::unique_ptr<Replay> replay_;            // --replay: the recorded session
    std::unique_ptr<ReplayPlayer> replayPlayer_;
    std::unique_ptr<ReplayRecorder> recorder_;  // windowed runs and --record
};

}  // namespace rb::app
