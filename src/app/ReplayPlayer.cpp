#include "app/ReplayPlayer.h"

#include <vector>

#include "app/FrameInput.h"
#include "app/TextNumbers.h"
#include "app/Trace.h"
#include "platform/core/DriverHooks.h"
#include "platform/base/JsonWriter.h"
#include "platform/core/World.h"
#include "platform/services/Json.h"

namespace rb::app {

namespace {

std::string ValueText(const platform::Json& v) {
    if (v.IsMissing()) return "absent";
    if (v.IsNull()) return "null";
    if (v.IsBool()) return v.AsBool() ? "true" : "false";
    if (v.IsNumber()) return ExactText(v.AsDouble());
    if (v.IsString()) return platform::JsonEscape(v.AsText());
    return v.IsArray() ? "an array of " + std::to_string(v.Size()) : "an object";
}

// An array element's name in a path: a node or sound by its path, else its index.
std::string ElementName(const platform::Json& e, size_t i) {
    const platform::Json path = e.Member("path").IsString() ? e.Member("path") : e.Member("node");
    if (!path.IsString()) return std::to_string(i);
    std::string name = path.AsText();
    if (e.Member("index").IsNumber()) name.append("/").append(std::to_string(e.Member("index").AsInt()));
    return name;
}

void Diff(const platform::Json& a, const platform::Json& b, const std::string& path, std::vector<std::string>* out,
          size_t max) {
    if (out->size() >= max) return;
    if (a.IsObject() && b.IsObject()) {
        for (const std::string& k : b.Keys()) Diff(a.Member(k), b.Member(k), path.empty() ? k : path + "." + k, out, max);
        for (const std::string& k : a.Keys())
            if (!b.Has(k)) Diff(a.Member(k), b.Member(k), path.empty() ? k : path + "." + k, out, max);
        return;
    }
    if (a.IsArray() && b.IsArray()) {
        if (a.Size() != b.Size()) {
            out->push_back(path + ": " + std::to_string(a.Size()) + " entries (recorded " + std::to_string(b.Size()) + ")");
        }
        for (size_t i = 0; i < a.Size() && i < b.Size(); ++i)
            Diff(a.Element(i), b.Element(i), path + "[" + ElementName(b.Element(i), i) + "]", out, max);
        return;
    }
    const std::string va = ValueText(a), vb = ValueText(b);
    if (va != vb) out->push_back(path + ": " + va + " (recorded " + vb + ")");
}

}  // namespace

std::string JsonDifferences(const std::string& now, const std::string& recorded, size_t max) {
    std::optional<platform::Json> a = platform::Json::Parse(now, nullptr), b = platform::Json::Parse(recorded, nullptr);
    if (!a || !b) return "(a state is not JSON)";
    std::vector<std::string> diffs;
    Diff(*a, *b, "", &diffs, max);
    std::string out;
    for (const std::string& d : diffs) out += (out.empty() ? "" : "; ") + d;
    return out;
}

ReplayPlayer::ReplayPlayer(const Replay& replay, platform::World& world, const platform::DriverHooks& hooks)
    : replay_(replay), world_(world), hooks_(hooks) {}

bool ReplayPlayer::BeforeFrame(double* dt) {
    while (left_ == 0) {
        if (next_ >= replay_.items.size()) return false;
        const ReplayItem& item = replay_.items[next_++];
        switch (item.kind) {
            case ReplayItem::Kind::Input:
                for (const auto& [name, value] : item.fields) {
                    std::string ignored;  // checked when the file was read
                    ReadInputField(name, value, &input_, &ignored);
                }
                break;
            case ReplayItem::Kind::Pause:
                world_.NotifyApplicationPause(item.paused);
                break;
            case ReplayItem::Kind::View:
                world_.camera().screenWidth = item.width;
                world_.camera().screenHeight = item.height;
                world_.camera().safeArea = item.safeArea;
                break;
            case ReplayItem::Kind::Command: {
                std::vector<std::string> args;
                for (size_t i = 1; i < item.fields.size(); ++i) args.push_back(item.fields[i].first);
                // A command that failed in the session fails here too: the checks say whether the game still agrees.
                const auto* slot = hooks_.FindCommand(item.fields[0].first);
                std::string ignored;
                if (!slot) Part(played_ + 1, "line " + std::to_string(item.line) + ": this build has no command '" +
                                                  item.fields[0].first + "'");
                else slot->run(world_, args, &ignored);
                break;
            }
            case ReplayItem::Kind::Frames:
                left_ = item.count;
                if (item.dt) dt_ = *item.dt;
                break;
            case ReplayItem::Kind::Check:
                break;  // compared after the frame it follows
        }
    }
    world_.input() = input_;
    *dt = dt_;
    --left_;
    ++played_;
    return true;
}

void ReplayPlayer::AfterFrame() {
    if (left_ > 0) return;
    while (next_ < replay_.items.size() && replay_.items[next_].kind == ReplayItem::Kind::Check) {
        const ReplayItem& check = replay_.items[next_++];
        std::string digest;
        const uint64_t hash = StateCheck(world_, hooks_, check.digest ? &digest : nullptr);
        if (HashText(hash) == check.hash) {
            if (partedAt_ < 0) lastAgreed_ = check.frame;
        } else if (partedAt_ < 0) {
            Part(check.frame, "");
        }
        if (partedAt_ >= 0 && fieldsDiffer_.empty() && check.digest) {
            const std::string d = JsonDifferences(digest, *check.digest, 8);
            if (!d.empty()) fieldsDiffer_ = "at frame " + std::to_string(check.frame) + ": " + d;
        }
    }
}

void ReplayPlayer::Part(long frame, const std::string& why) {
    if (partedAt_ >= 0) return;
    partedAt_ = frame;
    partedWhy_ = why;
}

int ReplayPlayer::Finish(const std::string& finalState, std::string* message) {
    const std::string file = replay_.file;
    std::string endDiff;
    if (replay_.endState) {
        std::string d = JsonDifferences(finalState, *replay_.endState, 12);
        if (!d.empty()) {
            endDiff = d;
            if (partedAt_ < 0) Part(played_, "");
        }
    }
    if (partedAt_ < 0) {
        *message = "replay " + file + ": " + std::to_string(played_) + " frames, the state equals the recorded one" +
                   (replay_.endState ? "" : replay_.cut ? " at every check (the session crashed: no final state)"
                                                        : " at every check (the recording reached its bound)");
        return 0;
    }
    std::string msg = "replay " + file + ": the game parts from the recording at frame " + std::to_string(partedAt_);
    if (!partedWhy_.empty()) msg += " (" + partedWhy_ + ")";
    else if (partedAt_ != played_ || lastAgreed_ > 0)
        msg += " (the state after it differs; it agreed after frame " + std::to_string(lastAgreed_) + ")";
    if (!fieldsDiffer_.empty()) msg += "; fields that differ " + fieldsDiffer_;
    if (!endDiff.empty()) msg += "; at the end (frame " + std::to_string(played_) + "): " + endDiff;
    *message = msg;
    return 1;
}

}  // namespace rb::app
