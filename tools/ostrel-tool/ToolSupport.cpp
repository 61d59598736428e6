#include "tools/ostrel-tool/ToolSupport.h"

#include "platform/File.h"
#include "platform/Hex.h"
#include "platform/Interrupt.h"
#include "platform/Utf8.h"
#include "tools/ostrel-tool/PhaseTimes.h"

namespace ostrel::tool {

CArguments::CArguments(std::vector<std::u16string> arguments) : arguments_(std::move(arguments)) {}

std::optional<std::u16string> CArguments::TakeOption(std::u16string_view name) {
  // A name that starts with "-" is spelled out ("-o"); others get "--" in front.
  const std::u16string flag =
      name.starts_with(u"-") ? std::u16string(name) : u"--" + std::u16string(name);
  std::optional<std::u16string> value;
  // The index moves only when nothing was erased, since erasing brings the next argument to
  // position i.
  for (size_t i = 0; i < arguments_.size();) {
    const std::u16string& argument = arguments_[i];
    if (argument == u"--") break;
    if (argument == flag) {
      if (i + 1 >= arguments_.size())
        throw CUsageError{"option " + ToUtf8(flag) + " needs a value"};
      // The next argument is taken whatever it looks like, so a value may begin with "-". It is
      // copied before the erase, which shifts the elements.
      value = arguments_[i + 1];
      arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(i),
                       arguments_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else if (argument.size() > flag.size() && argument.compare(0, flag.size(), flag) == 0 &&
               argument[flag.size()] == u'=') {
      // The "=" sits at flag.size(), so the value starts one further on: "--set=1=x" gives "1=x",
      // and "--set=" gives an empty value rather than none.
      value = argument.substr(flag.size() + 1);
      arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return value;
}

// Each round finds the first occurrence, stores its value and erases it, then searches again from
// the start. The values therefore come out in command-line order, and the loop ends at "--" or at
// the end of the list.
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
    // A joined "--name=VALUE" is one argument to erase, and the separate form is two.
    arguments_.erase(arguments_.begin() + static_cast<std::ptrdiff_t>(at),
                     arguments_.begin() + static_cast<std::ptrdiff_t>(at + (joined ? 1 : 2)));
  }
}

// Matches only the bare "--name"; "--name=x" stays in the list and Positionals later rejects it.
// Repeats are all removed.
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
    // Only the first "--" is dropped. Later ones, and arguments that start with "-" after it,
    // count as positionals.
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

std::string OneLine(std::u16string_view value) {
  std::string out;
  // Works on UTF-8 bytes. Those of a multi-byte character are 0x80 or higher, so they match no
  // escape and are copied as they are.
  for (char c : ToUtf8(value)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += platform::HexDigit(byte >> 4);
      out += platform::HexDigit(byte & 15);
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<uint32_t> ParseDecimal(std::u16string_view text) {
  // Nine digits give at most 999,999,999, which fits in 32 bits, so the loop needs no overflow
  // check.
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - u'0');
  }
  return value;
}

CIndexValue ParseIndexValue(std::u16string_view argument, std::string_view option) {
  const size_t equals = argument.find(u'=');
  const std::optional<uint32_t> index =
      equals == std::u16string_view::npos ? std::nullopt : ParseDecimal(argument.substr(0, equals));
  if (!index) {
    throw CUsageError{"--" + std::string(option) + " needs INDEX=VALUE, not " + ToUtf8(argument)};
  }
  if (equals + 1 == argument.size()) throw EmptyValueError(option, argument);
  return {*index, std::u16string(argument.substr(equals + 1))};
}

CUsageError EmptyValueError(std::string_view option, std::u16string_view argument) {
  return {"Invalid request - original or replacement string is undefined\n  --" +
          std::string(option) + " " + ToUtf8(argument) +
          " leaves the hyperlink without a value: put its new value after the \"=\""};
}

std::vector<uint8_t> ReadInputFile(const std::u16string& path) {
  StartPhase("reading the file");
  std::vector<uint8_t> contents;
  platform::CFileError error;
  if (!platform::ReadWholeFile(path, contents, &error))
    throw CToolError{"cannot read " + error.Describe()};
  return contents;
}

std::optional<std::string> TakePassword(CArguments& arguments) {
  // Both options are taken out before the test, so that giving both is reported as such and not as
  // an unknown option.
  const std::optional<std::u16string> given = arguments.TakeOption(u"password");
  const std::optional<std::u16string> file = arguments.TakeOption(u"password-file");
  if (given && file) throw CUsageError{"give either --password or --password-file"};
  // As typed: bytes that are not UTF-8 stay those bytes for the security handler.
  if (given) return platform::EscapedUtf16ToBytes(*given);
  if (!file) return std::nullopt;
  std::vector<uint8_t> contents;
  platform::CFileError error;
  if (!platform::ReadWholeFile(*file, contents, &error))
    throw CToolError{"cannot read the password file " + error.Describe()};
  std::string password(contents.begin(), contents.end());
  // Only the first line counts, without its line end: "secret\r\nnote" gives "secret". An empty
  // file gives an empty password, which is still different from nullopt.
  const size_t end = password.find_first_of("\r\n");
  if (end != std::string::npos) password.resize(end);
  return password;
}

std::string WrongPasswordMessage(const std::u16string& path, bool passwordGiven) {
  if (!passwordGiven)
    return platform::DisplayPath(path) + " is protected by a password: give it with --password";
  return "wrong password: it is neither the user nor the owner password of " +
         platform::DisplayPath(path);
}

void WarnOfUndecodablePages(CToolContext& context, std::string_view command,
                            const std::set<int32_t>& pages) {
  constexpr size_t kNamed = 10;
  const std::string prefix = "ostrel-tool " + std::string(command) + ": warning: ";
  size_t named = 0;
  for (const int32_t page : pages) {
    // The count is compared before it is raised, so exactly ten pages are named. With 12 pages the
    // line after the loop reports 2 more.
    if (named++ == kNamed) break;
    context.err << prefix << "page " << page
                << ": its content cannot be decoded; its text is not searched and is kept as it "
                   "is\n";
  }
  if (pages.size() > kNamed) {
    context.err << prefix << (pages.size() - kNamed)
                << " more pages cannot be decoded; their text is not searched and is kept as it "
                   "is\n";
  }
}

// Returning false asks the document to stop. The phase is started and the interrupt tested before
// the drawing check, so both also work when no progress is shown.
bool CProgressPrinter::ReportProgress(std::string_view stage, int percent) {
  StartPhase(stage);
  if (platform::InterruptRequested()) return false;
  // A repeated report draws nothing, which saves a write and a flush for each one.
  if (!context_.progress || (stage == stage_ && percent == percent_)) return true;
  // A new stage starts on its own line, leaving the last percentage of the one before visible;
  // within a stage "\r" overwrites the line.
  if (stage != stage_ && !stage_.empty()) context_.err << "\n";
  stage_ = std::string(stage);
  percent_ = percent;
  context_.err << "\r" << stage_ << ": " << percent << "%" << std::flush;
  return true;
}

bool CProgressPrinter::RequestPassword(pdf::CPdfDocument&, std::string&) {
  return false;
}

// Clearing the stage makes a second call harmless, which matters because the destructor calls this
// too.
void CProgressPrinter::Finish() {
  if (!stage_.empty()) context_.err << "\n" << std::flush;
  stage_.clear();
  percent_ = -1;
}

}  // namespace ostrel::tool
