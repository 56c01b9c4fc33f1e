// The sample host: a command line over the public interfaces of Pixelry.

#include "Commands.h"
#include "LoadedPixelry.h"
#include "SaveFormats.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>

using namespace KestObjects;

namespace {

// HelpText tells users these numbers, so the two must change together.
enum class ExitStatus { Done = 0, Error = 1, WrongUsage = 2, Assertion = 3 };

// Ends with the heading of a list that PrintHelp completes with the formats the library reports.
constexpr std::string_view HelpText = R"(Usage:
  pixelry info FILE
  pixelry prepare [OPTIONS] INPUT FOLDER
  pixelry render [OPTIONS] FILE OUTPUT

info lists the pages of a file and, for a prepared file, its skew and its source.

prepare writes each page of INPUT as a prepared TIFF file into FOLDER, which it creates, and
prints the paths. Page 1 of scan.jpg becomes scan-1.tif, or scan-1_2.tif if that exists: no
file is overwritten. Without options it only adds the black-and-white copy of the page.
  --skew                     measure the skew
  --squares                  with --skew or --deskew: also use black squares on the page
  --dust                     measure the size of the dust
  --deskew                   straighten the page (implies --skew)
  --despeckle                remove the dust from the black-and-white page (implies --dust)
  --invert                   exchange dark and light
  --mirror                   exchange left and right, before any rotation
  --bw                       keep the black-and-white page alone
  --rotate right|left|down   turn the page
  --limit DPI                halve a grey or colour page until it has less than twice DPI
  --resolution XxY           take this resolution in place of the file's
  --preview WxH              add a grey preview that fits into W by H pixels

render opens a prepared file, or a black-and-white page, and saves one of its images as
OUTPUT, which is replaced if it exists.
  --image 0..5               0 black and white (the default)   3 black and white, deskewed
                             1 grey or colour                  4 grey or colour, deskewed
                             2 black and white, sheared        5 preview
  --format CODE              a save format; by default it follows from the extension of
                             OUTPUT and the colours of the image
  --zoom N/D                 scale the image, as in 1/2 or 3/1

Exit status: 0 done, 1 an error, 2 wrong usage, 3 an assertion.

Save formats (a black-and-white one needs a black-and-white image):
)";

// The formats come from the library, so even the help needs it loaded and initialized.
void PrintHelp(IPixelry& pixelry)
{
    constexpr int CodeColumns = 4;
    std::cout << HelpText;
    for (const CSaveFormat& format : GetSaveFormats(pixelry)) {
        std::cout << std::setw(CodeColumns) << ToNumber(format.Code) << "  ." << format.Extension << "  "
                  << format.Description << '\n';
    }
}

void RunCommand(const std::string& command, CArguments& arguments)
{
    // Held in this function alone, so the object is released before Run lets the library go, also
    // when a command throws.
    const auto pixelry = KestCOM::CreateObject<IPixelry>(CLSID_Pixelry);
    if (command == "--help")
        PrintHelp(*pixelry);
    else if (command == "info")
        Info(*pixelry, arguments);
    else if (command == "prepare")
        Prepare(*pixelry, arguments);
    else if (command == "render")
        Render(*pixelry, arguments);
    else
        throw CUsageError("The command must be info, prepare or render.");

    // Output may wait in a buffer until now. The stream also remembers an earlier failure, so lost
    // output ends as an error and not as status 0.
    if (!std::cout.flush())
        throw std::runtime_error("Cannot write to the standard output.");
}

// The library names a file as it was given, or by its full path. The user knows it as they wrote it.
std::string NameAsWritten(const std::string& named, const std::vector<std::string>& files)
{
    const auto isNamed = [&](const std::string& file) {
        std::error_code fileError;
        std::error_code namedError;
        const std::filesystem::path written = std::filesystem::weakly_canonical(file, fileError);
        // weakly_canonical makes both paths absolute and resolves links, and accepts a file that
        // does not exist: in the folder /data, scan.jpg matches /data/scan.jpg. On an error it
        // gives an empty path, and two of those would be equal, so both error codes must be clear.
        return written == std::filesystem::weakly_canonical(named, namedError) && !fileError && !namedError;
    };
    const auto written = std::ranges::find_if(files, isNamed);
    return written != files.end() ? *written : named;
}

// A failure of the library names the file that it concerns, once. One that concerns no file gets the name of the input
// in front. The host's own failures name their files themselves.
void ReportFailure(const CKestException& error, const std::vector<std::string>& files)
{
    const std::string named = ToUtf8(error.FileName());
    std::string message = error.what();
    // Only a name at the very start of the message is replaced: "/data/scan.jpg: ..." becomes
    // "scan.jpg: ..." if the user wrote that. A message that has a file name but does not begin
    // with it stays as it is.
    if (!named.empty() && message.starts_with(named))
        message.replace(0, named.size(), NameAsWritten(named, files));
    else if (named.empty() && !files.empty())
        message = files.front() + ": " + message;
    std::cerr << "pixelry: " << message << '\n';
}

// Takes the arguments by value and lets the command use them up. The handlers then see the files
// that had been read when the failure came, which may be none.
ExitStatus Run(const std::string& command, CArguments arguments)
{
    std::optional<CLoadedPixelry> library; // outlives the handlers below
    try {
        // Loading happens inside the try, so a library that cannot be loaded also ends with a
        // message and status 1.
        library.emplace();
        RunCommand(command, arguments);
        return ExitStatus::Done;
    } catch (const CUsageError& error) {
        std::cerr << "pixelry: " << error.what() << " See pixelry --help.\n";
        return ExitStatus::WrongUsage;
    } catch (const CAssertionException& error) {
        // Handlers are tried in order, and an assertion is a CKestException too, so it must be
        // caught before the wider type to keep its own status.
        ReportFailure(error, arguments.Files());
        return ExitStatus::Assertion;
    } catch (const CKestException& error) {
        ReportFailure(error, arguments.Files());
        return ExitStatus::Error;
    } catch (const std::exception& error) {
        std::cerr << "pixelry: " << error.what() << '\n';
        return ExitStatus::Error;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // CArguments holds a span over these words and no copy, so they must live until Run has
    // returned.
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Found anywhere among the words, --help wins over the command and its options.
    if (std::ranges::count(words, "--help") > 0)
        return ToNumber(Run("--help", CArguments()));
    // front() and subspan(1) need at least one word. The empty command matches none in RunCommand,
    // and so ends as wrong usage.
    if (words.empty())
        return ToNumber(Run("", CArguments()));
    return ToNumber(Run(words.front(), CArguments(std::span(words).subspan(1))));
}
