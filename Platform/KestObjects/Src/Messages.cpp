// The English texts of all message keys.

#include "Errors.h"

#include <algorithm>

namespace KestObjects {

namespace {

// Both members have the same type, so a row with its key and text swapped would compile, and its
// key would no longer be found.
struct CMessageText {
    // Compared as a whole and with regard to case, so it must match the key used in the code
    // letter for letter.
    std::string_view Key;
    // Points to a literal, which lasts as long as the program. It is returned as it stands, with
    // nothing filled in, so it must read as a complete message.
    std::string_view Text;
};

// The order of the rows has no meaning, except that the first of two rows with the same key would
// win. The array takes its size from its rows and is built at compile time, so a new message needs
// just its row here, and the texts are ready before any constructor of a global object runs.
constexpr CMessageText MessageTexts[] = {
    {"NORESOURCE", "The system could not provide a bitmap or another resource."},
    {"ERR_ALLOC", "There is not enough memory."},
    {"ERR_RATIONAL_OVERFLOW", "A number is too large."},
    {"ERR_DIVIDE_ZERO", "A number was divided by zero."},
    {"ERR_ASSERTION", "An argument is not valid, or an internal rule is broken."},
    {"ERR_FILE", "The file cannot be used."},
    {"ERR_ARCHIVE", "The stored data cannot be loaded."},
    {"ERR_HEAP_NOT_EMPTY", "A heap was destroyed while blocks were still allocated on it."},
    {"ERR_CLASS_NOT_REGISTERED", "No such class is registered. Call Initialize first."},

    {"ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT", "This is not a BMP, DCX, JPEG, PCX, PNG or TIFF file."},
    {"ERR_TSL32_INVALID_IMAGE_FILE", "The image file is damaged or incomplete."},
    {"ERR_TSL32_UNSUPPORTED_IMAGE_FILE", "The image's coding, colour model or size is not supported."},
    {"ERR_TSL32_INCORRECT_RESOLUTION", "The image's resolution is not usable. Give the right one."},
    {"ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR", "The JPEG data is damaged or of a kind that is not supported."},
    {"ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR", "The PNG data is damaged."},
    {"ERR_TSL32_UNSUPPORTED_PNG_FILE__PRIVATE_ERROR", "The PNG data is of a kind that is not supported."},

    {"ERR_MORVL_CANT_PREPARE_IMAGE",
     "The image cannot be processed: it is malformed, or the result would be too large."},
    {"ERR_MORVL_HUGERLEIMAGE_OVERFLOW", "The page is too complex to be turned."},

    {"ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT", "The document cannot be edited, because its file is read-only."},
    {"ERR_IMG_IMAGE_IS_NOT_SUPPORTED_BY_SYSTEM",
     "Only a prepared file, or a black-and-white page with square pixels, can be opened. Prepare or import it first."},
    {"ERR_IMG_IMAGE_NEED_RESOLUTION_CORRECTION", "The image has no valid resolution."},
    {"ERR_IMG_INVALID_MEMORY_IMAGE", "The image in memory does not match its description."},

    {"MSG_IMG_BMP_OPEN_DESCRIPTION", "BMP bitmap"},
    {"MSG_IMG_DCX_OPEN_DESCRIPTION", "DCX multi-page image"},
    {"MSG_IMG_JPEG_OPEN_DESCRIPTION", "JPEG image"},
    {"MSG_IMG_PCX_OPEN_DESCRIPTION", "PCX image"},
    {"MSG_IMG_PNG_OPEN_DESCRIPTION", "PNG image"},
    {"MSG_IMG_TIFF_OPEN_DESCRIPTION", "TIFF image"},

    {"MSG_IMG_UNKNOWN_IMAGE_FORMAT", "Unknown format"},
    {"MSG_IMG_BMP_BW_UNCOMPRESSED_SAVE_DESCRIPTION", "BMP, black and white, uncompressed"},
    {"MSG_IMG_BMP_GRAY_UNCOMPRESSED_SAVE_DESCRIPTION", "BMP, grey, uncompressed"},
    {"MSG_IMG_BMP_COLOR_UNCOMPRESSED_SAVE_DESCRIPTION", "BMP, colour, uncompressed"},
    {"MSG_IMG_DCX_BW_PACKBITS_SAVE_DESCRIPTION", "DCX, black and white, run-length"},
    {"MSG_IMG_DCX_GRAY_PACKBITS_SAVE_DESCRIPTION", "DCX, grey, run-length"},
    {"MSG_IMG_DCX_COLOR_PACKBITS_SAVE_DESCRIPTION", "DCX, colour, run-length"},
    {"MSG_IMG_JPEG_GRAY_JFIF_SAVE_DESCRIPTION", "JPEG, grey"},
    {"MSG_IMG_JPEG_COLOR_JFIF_SAVE_DESCRIPTION", "JPEG, colour"},
    {"MSG_IMG_PCX_BW_PACKBITS_SAVE_DESCRIPTION", "PCX, black and white, run-length"},
    {"MSG_IMG_PCX_GRAY_PACKBITS_SAVE_DESCRIPTION", "PCX, grey, run-length"},
    {"MSG_IMG_PCX_COLOR_PACKBITS_SAVE_DESCRIPTION", "PCX, colour, run-length"},
    {"MSG_IMG_PNG_BW_PNG_SAVE_DESCRIPTION", "PNG, black and white"},
    {"MSG_IMG_PNG_GRAY_PNG_SAVE_DESCRIPTION", "PNG, grey"},
    {"MSG_IMG_PNG_COLOR_PNG_SAVE_DESCRIPTION", "PNG, colour"},
    {"MSG_IMG_TIFF_BW_UNPACKED_SAVE_DESCRIPTION", "TIFF, black and white, uncompressed"},
    {"MSG_IMG_TIFF_BW_CCITT3_SAVE_DESCRIPTION", "TIFF, black and white, CCITT one-dimensional"},
    {"MSG_IMG_TIFF_BW_CCITT3FAX_SAVE_DESCRIPTION", "TIFF, black and white, CCITT Group 3 fax"},
    {"MSG_IMG_TIFF_BW_CCITT4_SAVE_DESCRIPTION", "TIFF, black and white, CCITT Group 4"},
    {"MSG_IMG_TIFF_BW_PACKBITS_SAVE_DESCRIPTION", "TIFF, black and white, PackBits"},
    {"MSG_IMG_TIFF_GRAY_UNPACKED_SAVE_DESCRIPTION", "TIFF, grey, uncompressed"},
    {"MSG_IMG_TIFF_GRAY_PACKBITS_SAVE_DESCRIPTION", "TIFF, grey, PackBits"},
    {"MSG_IMG_TIFF_GRAY_JPEG_SAVE_DESCRIPTION", "TIFF, grey, JPEG"},
    {"MSG_IMG_TIFF_COLOR_UNPACKED_SAVE_DESCRIPTION", "TIFF, colour, uncompressed"},
    {"MSG_IMG_TIFF_COLOR_PACKBITS_SAVE_DESCRIPTION", "TIFF, colour, PackBits"},
    {"MSG_IMG_TIFF_COLOR_JPEG_SAVE_DESCRIPTION", "TIFF, colour, JPEG"},
};

} // namespace

// Looks the text up anew on each call. The search allocates nothing, so the text for ERR_ALLOC can
// be had even when memory has run out.
std::string_view CMessage::Text() const
{
    // Goes through the rows one by one and compares just their keys, which suits a short table
    // that is asked mainly when something is to be shown to a user.
    const auto* const found = std::ranges::find(MessageTexts, m_key, &CMessageText::Key);
    // A key without a row is returned itself, so a message is never lost: ERR_ALLOC gives "There
    // is not enough memory.", while an unlisted key shows up as its own name. That fallback lasts
    // only as long as the characters that m_key refers to, unlike the texts of the table.
    return found != std::end(MessageTexts) ? found->Text : m_key;
}

} // namespace KestObjects
