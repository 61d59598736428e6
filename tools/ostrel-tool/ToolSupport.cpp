#include "tools/ostrel-tool/ToolSupport.h"

#include "platform/File.h"
#include "platform/Utf8.h"

namespace ostrel::tool {

CArguments::CArguments(std::vector<std::u16string> arguments) : arguments_(std::move(arguments)) {}

std::optional<std::u16string> CArguments::TakeOption(std::u16string_view name) {
  // A name that starts with "-" is spelled out ("-o"); others get "--" in front.
  const std::u16string flag =
      name.starts_with(u"-") ? std::u16string(name) : u"--" + std::u16string(name);
  std::optional<std::u16string> value;
  for (size_t i = 0; i < arguments_.size();) {
    const std::u16string& argument = arguments_[i];
    if (argument == u"--") break;
    if (argument == flag) {
      if (i + 1 >= arguments_.size())
        throw CUsageError{"option " + ToUtf8(flag) + " needs a value"};
      value = arguments_[i + 1];
      arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(i),
                       arguments_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else if (argument.size() > flag.size() && argument.compare(0, flag.size(), flag) == 0 &&
               argument[flag.size()] == u'=') {
      value = argument.substr(flag.size() + 1);
      arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return value;
}

std::vector<std::u16string> CArguments::TakeOptions(std::u16string_view name) {
  std::vector<std::u16string> values;
  for (;;) {
    // TakeOption returns the last occurrence, so take the first one by itself each time.
    const std::u16string flag = u"--" + std::u16string(name);
    size_t at = 0;
    while (at < arguments_.size() && arguments_[at] != u"--" && arguments_[at] != flag &&
           arguments_[at].rfind(flag + u"=", 0) != 0) {
      ++at;
    }
    if (at >= arguments_.size() || arguments_[at] == u"--") return values;
    const bool joined = arguments_[at] != flag;
    if (!joined && at + 1 >= arguments_.size())
      throw CUsageError{"option " + ToUtf8(flag) + " needs a value"};
    values.push_back(joined ? arguments_[at].substr(flag.size() + 1) : arguments_[at + 1]);
    arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(at),
                     arguments_.begin() + static_cast<std::ptrdiff_t>(at + (joined ? 1 : 2)));
  }
}

bool CArguments::TakeFlag(std::u16string_view name) {
  const std::u16string flag = u"--" + std::u16string(name);
  bool found = false;
  for (size_t i = 0; i < arguments_.size();) {
    if (arguments_[i] == u"--") break;
    if (arguments_[i] == flag) {
      found = true;
      arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return found;
}

std::vector<std::u16string> CArguments::Positionals(size_t count) {
  std::vector<std::u16string> positionals;
  bool ended = false;
  for (const std::u16string& argument : arguments_) {
    if (!ended && argument == u"--") {
      ended = true;
    } else if (!ended && argument.size() > 1 && argument[0] == u'-') {
      throw CUsageError{"unknown option " + ToUtf8(argument)};
    } else {
      positionals.push_back(argument);
    }
  }
  if (positionals.size() < count) throw CUsageError{"missing arguments"};
  if (positionals.size() > count) throw CUsageError{"too many arguments"};
  return positionals;
}

std::string ToUtf8(std::u16string_view text) {
  return platform::Utf16ToUtf8(text);
}

std::optional<std::string> TakePassword(CArguments& arguments) {
  const std::optional<std::u16string> given = arguments.TakeOption(u"password");
  const std::optional<std::u16string> file = arguments.TakeOption(u"password-file");
  if (given && file) throw CUsageError{"give either --password or --password-file"};
  if (given) return ToUtf8(*given);
  if (!file) return std::nullopt;
  std::vector<uint8_t> contents;
  if (!platform::ReadWholeFile(*file, contents))
    throw CToolError{"cannot read the password file " + ToUtf8(*file)};
  std::string password(contents.begin(), contents.end());
  const size_t end = password.find_first_of("\r\n");
  if (end != std::string::npos) password.resize(end);
  return password;
}

bool CProgressPrinter::ReportProgress(std::string_view stage, int percent) {
  if (!context_.progress || (stage == stage_ && percent == percent_)) return true;
  if (stage != stage_ && !stage_.empty()) context_.err << "\n";
  stage_ = std::string(stage);
  percent_ = percent;
  context_.err << "\r" << stage_ << ": " << percent << "%" << std::flush;
  return true;
}

bool CProgressPrinter::RequestPassword(pdf::CPdfDocument&, std::string&) {
  return false;
}

void CProgressPrinter::Finish() {
  if (!stage_.empty()) context_.err << "\n" << std::flush;
  stage_.clear();
  percent_ = -1;
}

}  // namespace ostrel::tool
