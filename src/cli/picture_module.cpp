/*
 * Finds, loads and wraps the pictures module behind the ThemePictureCodec interface.
 * UseThemePictureModule stores the candidate paths and registers LoadedCodec as the source; the
 * first request then tries the paths in order and keeps the outcome, good or bad, in one shared
 * state. Each codec call passes plain pointers and sizes to the module, copies the answer out and
 * hands the module's result back.
 */
#include "cli/picture_module.h"

#include <optional>
#include <stdexcept>

#include "cli/theme_pictures.h"
#include "platform/system/system.h"
#include "themes/theme_picture_codec.h"
#include "themes/theme_picture_module.h"

namespace gp {

#if defined(_WIN32)
const char kThemePictureModuleFile[] = "grinpack-pictures.dll";
#else
const char kThemePictureModuleFile[] = "grinpack-pictures.so";
#endif

namespace {

// Gives one call's result back to the module, however the call's caller leaves.
class HeldResult {
 public:
  explicit HeldResult(const GpThemePictureModule& module) : module_(module) {}
  // Runs on the error path too, so whatever a caller needs from the result must be copied before
  // this object goes out of scope.
  ~HeldResult() { module_.Release(&result_); }
  HeldResult(const HeldResult&) = delete;
  HeldResult& operator=(const HeldResult&) = delete;

  GpThemePictureResult* operator->() { return &result_; }
  GpThemePictureResult* get() { return &result_; }
  void ThrowOnError() const {
    // The exception makes its own copy of the message, which therefore outlives the Release that
    // follows during unwinding.
    if (result_.Error) throw std::runtime_error(result_.Error);
  }

 private:
  const GpThemePictureModule& module_;
  // Zeroed so that Release gets defined fields even if the module fills in only some of them.
  GpThemePictureResult result_{};
};

class ModulePictureCodec : public ThemePictureCodec {
 public:
  explicit ModulePictureCodec(const GpThemePictureModule& module) : module_(module) {}

  PixelImage Decode(std::string_view bytes, std::string_view extension) const override {
    HeldResult result(module_);
    module_.Decode(bytes.data(), bytes.size(), extension.data(), extension.size(), result.get());
    result.ThrowOnError();
    PixelImage picture(result->Width, result->Height);
    if (!picture.Empty())
      picture.Pixels.assign(result->Pixels, result->Pixels + picture.Pixels.size());
    return picture;
  }

  std::string EncodePng(const PixelImage& picture) const override {
    HeldResult result(module_);
    module_.EncodePng(picture.Width, picture.Height, picture.Pixels.data(), result.get());
    result.ThrowOnError();
    // Built with an explicit size because PNG data contains zero bytes.
    return std::string(result->Bytes, result->Size);
  }

 private:
  const GpThemePictureModule& module_;
};

struct ModuleState {
  std::vector<std::string> candidates;
  // Tells "not searched yet" from "searched and found nothing"; an empty codec alone could mean
  // either.
  bool tried = false;
  std::optional<ModulePictureCodec> codec;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

const ThemePictureCodec* LoadedCodec() {
  ModuleState& state = State();
  if (!state.tried) {
    // Set before the search, so a failed one is not repeated on later requests.
    state.tried = true;
    for (const std::string& candidate : state.candidates) {
      void* entry = sys::LoadModuleSymbol(candidate, kThemePictureModuleSymbol);
      if (!entry) continue;
      if (const GpThemePictureModule* module = reinterpret_cast<ThemePictureModuleEntry>(entry)()) {
        // The codec keeps a reference to the module's table, which must stay valid as long as the
        // codec does.
        state.codec.emplace(*module);
        break;
      }
    }
  }
  return state.codec ? &*state.codec : nullptr;
}

}  // namespace

std::vector<std::string> ThemePictureModuleCandidates(const std::string& buildPath) {
  std::vector<std::string> candidates;
  const std::string program = sys::ExecutablePath();
  const auto slash = program.find_last_of("/\\");
  // For /opt/bin/grinpack the folder is "/opt/bin/", giving a path beside the program and one
  // under /opt/bin/../lib. A program path without a separator leaves just buildPath.
  if (slash != std::string::npos) {
    const std::string folder = program.substr(0, slash + 1);
    candidates.push_back(folder + kThemePictureModuleFile);
    candidates.push_back(folder + "../lib/grinpack-tool/" + kThemePictureModuleFile);
  }
  candidates.push_back(buildPath);
  return candidates;
}

void UseThemePictureModule(std::vector<std::string> candidates) {
  ModuleState& state = State();
  state.candidates = std::move(candidates);
  state.tried = false;
  // Together with clearing tried, this makes the next request search the new list. Codec pointers
  // handed out earlier are invalid from here on.
  state.codec.reset();
  SetThemePictureCodecSource(&LoadedCodec,
                             std::string(" (") + kThemePictureModuleFile + " not found)");
}

}  // namespace gp
