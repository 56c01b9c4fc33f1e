/*
 * Keeps yes-or-no settings in a text of "[section]" headers and "key=value" lines, held in a file
 * or, when none is named, in the memory of this process. Get and Set load the whole text each time
 * under one mutex and search it with FindSetting. Set edits only the characters concerned and
 * saves the text as a whole, so other lines keep their form. CCacheSetupBool instead reads its
 * value once and then repeats it.
 */
#include "Setup.h"

#include "FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace KestObjects {

std::mutex cacheSetupSection;

namespace {

std::mutex storeMutex;
std::string processStore; // stands in for the file when none is named

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r\n";
    // In a text of blanks alone the search finds nothing, and the minimum makes the result empty.
    text.remove_prefix(std::min(text.find_first_not_of(Blanks), text.size()));
    return text.substr(0, text.find_last_not_of(Blanks) + 1);
}

// Where a setting stands in the text of the store, or would be added.
struct CSettingPlace {
    std::optional<std::string_view> Value;
    std::optional<size_t> SectionBody;
};

// The returned value is a view into the store and its section an offset, so both hold only until
// the store changes. In "[A]\nx=1\n" the body starts at 4 and the value at 6. When a section or
// key appears twice, the last one counts.
CSettingPlace FindSetting(std::string_view store, std::string_view section, std::string_view key)
{
    CSettingPlace place;
    bool isInSection = false;
    for (size_t begin = 0, end = 0; begin < store.size(); begin = end) {
        // A last line without a line break ends at the end of the text; otherwise the break
        // belongs to the line.
        end = std::min(store.find('\n', begin), store.size() - 1) + 1;
        const std::string_view line = Trim(store.substr(begin, end - begin));
        const size_t equalsSign = line.find('=');
        if (line.starts_with('[') && line.ends_with(']')) {
            isInSection = Trim(line.substr(1, line.size() - 2)) == section;
            if (isInSection)
                place.SectionBody = end;
        } else if (isInSection && equalsSign != std::string_view::npos && Trim(line.substr(0, equalsSign)) == key) {
            place.Value = Trim(line.substr(equalsSign + 1));
        }
    }
    return place;
}

// Any other spelling, such as "yes" or "True", counts as no value, so Get falls back to the
// default and Set overwrites it.
std::optional<bool> ParseBool(std::optional<std::string_view> value)
{
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    return std::nullopt;
}

CUnicodeString GetStoreFileName()
{
    const char* const name = secure_getenv("PIXELRY_SETTINGS");
    return ToUnicode(name != nullptr ? name : "");
}

std::string LoadStore()
{
    const CUnicodeString name = GetStoreFileName();
    if (name.empty())
        return processStore;
    if (!UnicodeFileSystem::AccessFile(name, FileAccess::Exists))
        return {};

    CFileExt file(name, FileMode::Read);
    std::string store(file.GetLength(), '\0');
    // Cuts the text to what was really read, in case the file is shorter by now than its length
    // said.
    store.resize(file.Read({reinterpret_cast<uint8_t*>(store.data()), store.size()}));
    return store;
}

// Replaces the file in one step, so that other processes never read half of it.
void SaveStore(const std::string& store)
{
    const CUnicodeString name = GetStoreFileName();
    if (name.empty()) {
        processStore = store;
        return;
    }

    const CUnicodeString draftName = UnicodeTempFile::NewInMemory();
    try {
        CFileExt(draftName, FileMode::Write).Write({reinterpret_cast<const uint8_t*>(store.data()), store.size()});
        // Copies the draft to a file beside the target and puts that in place by a rename or link.
        UnicodeTempFile::MakePermanent(draftName, name);
    } catch (...) {
        UnicodeTempFile::Delete(draftName);
        throw;
    }
}

} // namespace

CSetupBool::CSetupBool(std::u16string_view section, std::u16string_view key, bool defaultValue)
    : m_section(ToUtf8(section))
    , m_key(ToUtf8(key))
    , m_defaultValue(defaultValue)
{
    Assert(!section.empty() && !key.empty());
}

bool CSetupBool::Get() const
{
    const std::scoped_lock lock(storeMutex);
    try {
        const std::string store = LoadStore();
        return ParseBool(FindSetting(store, m_section, m_key).Value).value_or(m_defaultValue);
    } catch (const CFileException& failure) {
        // A store that cannot be read costs only a warning here, and the caller goes on with the
        // default.
        Warning(failure);
        return m_defaultValue;
    }
}

void CSetupBool::Set(bool value)
{
    const std::scoped_lock lock(storeMutex);
    // Unlike in Get, a failure to load reaches the caller; going on with an empty text would wipe
    // out the other settings.
    std::string store = LoadStore();
    // An added line must not run on from the last one. This comes before the search, whose views a
    // growing string could leave dangling.
    if (!store.empty() && !store.ends_with('\n'))
        store += '\n';

    const CSettingPlace place = FindSetting(store, m_section, m_key);
    // A missing or unreadable value equals neither true nor false, so it is always written. An
    // equal one leaves the file untouched.
    if (ParseBool(place.Value) == value)
        return;

    const char digit = value ? '1' : '0';
    // Replaces the value alone, so "x = true" becomes "x = 1". Without a value, the new line goes
    // right below the section's header, or with a new section at the end.
    if (place.Value)
        store.replace(place.Value->data() - store.data(), place.Value->size(), 1, digit);
    else if (place.SectionBody)
        store.insert(*place.SectionBody, m_key + '=' + digit + '\n');
    else
        store += '[' + m_section + "]\n" + m_key + '=' + digit + '\n';
    SaveStore(store);
}

bool CCacheSetupBool::Get() const
{
    // Tested again under the lock, as another thread may have read the value in the meantime. The
    // flag is set last, so no one skips the lock before the value is there, and if ReadValue
    // throws, the next call tries again.
    if (!m_isRead) {
        const std::scoped_lock lock(cacheSetupSection);
        if (!m_isRead)
            m_value = ReadValue();
        m_isRead = true;
    }
    return m_value;
}

} // namespace KestObjects
