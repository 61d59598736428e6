#include "tools/ostrel-tool/ToolSession.h"

#include <algorithm>
#include <vector>

#include "package/PeImage.h"
#include "platform/File.h"

namespace ostrel::tool {
namespace {

constexpr int kBarWidth = 30;
constexpr size_t kStageWidth = 40;

// Why no package could be read from `path`, for the line below the window's text.
std::string WhyNoPackage(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  platform::CFileError error;
  // The checks go from general to specific: a file that cannot be read, then one whose PE layout
  // is rejected, then a readable executable without a package.
  if (!platform::ReadWholeFile(path, bytes, &error)) return error.reason;
  CPeLayout layout;
  std::string why;
  if (!ReadPeLayout(bytes, layout, why)) return why;
  return "no package can be read from it (not packed, or cut short)";
}

}  // namespace

CToolSessionOwner::CToolSessionOwner(CToolContext& context, std::string_view command)
    : context_(context), prefix_("ostrel-tool " + std::string(command) + ": ") {}

CToolSessionOwner::~CToolSessionOwner() {
  ClearProgress();
}

void CToolSessionOwner::OnIdle() {
  // The interrupt request stays visible on later calls, so cancelSent_ limits it to one Cancel.
  if (platform::InterruptRequested() && !cancelSent_) {
    cancelSent_ = true;
    Session().Cancel();
  }
}

void CToolSessionOwner::ShowProgress(const std::u16string& text, int position) {
  if (!context_.progress) return;
  // The position is a percentage from 0 to 100: 50 fills 50 * 30 / 100 = 15 of the 30 cells.
  const int filled = position * kBarWidth / 100;
  std::string stage = ToUtf8(text);
  if (stage.size() > kStageWidth) stage.resize(kStageWidth);
  std::string percent = std::to_string(position) + "%";
  // Pads to four characters ("  7%", "100%"), so that the stage text does not shift as the number
  // grows.
  percent.insert(0, 4 - percent.size(), ' ');
  context_.err << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "]"
               << percent << " " << stage << std::string(kStageWidth - stage.size(), ' ')
               << std::flush;
  barShown_ = true;
}

void CToolSessionOwner::ClearProgress() {
  if (!barShown_) return;
  // A drawn bar takes 1 + 30 + 1 + 4 + 1 + 40 = 77 columns; the 78 spaces cover it.
  context_.err << "\r" << std::string(kBarWidth + kStageWidth + 8, ' ') << "\r" << std::flush;
  barShown_ = false;
}

MessageAnswer CToolSessionOwner::ShowMessage(const CSessionMessage& message) {
  if (message.style == MessageStyle::YesNo) return MessageAnswer::Yes;
  // The first line, then where it failed below it (the tool's lines say the rest).
  error_ = message.text;
  if (!message.details.empty()) *error_ += u"\r\n\r\n" + message.details;
  return MessageAnswer::Ok;
}

int CToolSessionOwner::Outcome() {
  ClearProgress();
  if (platform::InterruptRequested()) return kExitInterrupted;
  if (error_) {
    // The text the window would show in its message box: its first line after the prefix
    // every other command's errors have, the lines below it indented as their details are.
    const std::string text = ToUtf8(*error_);
    bool first = true;
    for (size_t begin = 0; begin <= text.size();) {
      const size_t end = std::min(text.find('\n', begin), text.size());
      std::string line = text.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (first) {
        context_.err << prefix_ << line << "\n";
      } else if (!line.empty()) {
        context_.err << "  " << line << "\n";
      }
      first = false;
      begin = end + 1;
    }
    return kExitFailure;
  }
  return kExitSuccess;
}

int CToolSessionOwner::Load(const std::u16string& path) {
  if (!Session().Start(path)) {
    const int code = Outcome();
    if (code == kExitInterrupted) return code;
    context_.err << "  " << platform::DisplayPath(path) << ": " << WhyNoPackage(path) << "\n";
    return kExitFailure;
  }
  RunUntil([this] { return Session().State() == SessionState::Ready; });
  const int code = Outcome();
  if (code != kExitSuccess) return code;
  // Having no interrupt and no message is not enough; the session must also have reached Ready.
  return Session().State() == SessionState::Ready ? kExitSuccess : kExitFailure;
}

int CToolSessionOwner::Finish() {
  RunUntil(
      [this] { return !Session().IsJobRunning() && Session().State() == SessionState::Ready; });
  // The job's file is complete and in place: that is what happened, Ctrl-C or not.
  if (Session().JobSucceeded() && !error_) {
    ClearProgress();
    return kExitSuccess;
  }
  const int code = Outcome();
  if (code != kExitSuccess) return code;
  return kExitFailure;
}

}  // namespace ostrel::tool
