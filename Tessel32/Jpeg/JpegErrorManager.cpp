/*
 * Maps libjpeg's fatal errors to two exceptions: one for exhausted memory, one naming the file for
 * all else.
 */
#include "JpegErrorManager.h"

#include <jerror.h>

jpeg_error_mgr* SetJpegErrorManager(CJpegErrorManager& manager, std::u16string_view fileName)
{
    // Fills every handler, so the replacements must follow it.
    jpeg_std_error(&manager);
    manager.FileName = fileName;
    manager.error_exit = [](j_common_ptr codec) {
        if (codec->err->msg_code == JERR_OUT_OF_MEMORY)
            GenCheck(ERR_ALLOC);
        GenCheckExt(ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR, static_cast<CJpegErrorManager*>(codec->err)->FileName);
    };
    manager.emit_message = [](j_common_ptr, int) {};
    manager.output_message = [](j_common_ptr) {};
    return &manager;
}
