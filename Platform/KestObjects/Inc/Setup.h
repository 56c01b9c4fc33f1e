#pragma once

// Settings live in the INI file that the environment variable PIXELRY_SETTINGS names. Without it they last as long as
// the process.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace KestObjects {

class CSetupBool {
public:
    CSetupBool(std::u16string_view section, std::u16string_view key, bool defaultValue = false);

    // Asks the store each time. A store that cannot be read gives the default.
    bool Get() const;
    void Set(bool value);

private:
    std::string m_section;
    std::string m_key;
    bool m_defaultValue;
};

// Held while a cached setting is read from the store.
extern std::mutex cacheSetupSection;

// A setting that is read once.
class CCacheSetupBool {
public:
    CCacheSetupBool(std::u16string_view section, std::u16string_view key, bool defaultValue = false)
        : m_setting(section, key, defaultValue)
    {
    }

    bool Get() const;

private:
    bool ReadValue() const { return m_setting.Get(); }

    CSetupBool m_setting;
    mutable std::atomic<bool> m_isRead = false;
    mutable bool m_value = false;
};

} // namespace KestObjects
