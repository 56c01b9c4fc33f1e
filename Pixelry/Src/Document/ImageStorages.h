#pragma once

// A document's pages are shared by its images and its undo events. The storages count those uses, so that a page is
// closed with its last use, and its file deleted if that is a temporary one.

#include "ImageFile.h"
#include "TempFile.h"

// A sorted set of items, each with a count of its uses.
template<class Item>
class CStorage {
public:
    CStorage() = default;
    CStorage(const CStorage&) = delete;
    CStorage& operator=(const CStorage&) = delete;

    // Destroys no item.
    virtual ~CStorage() = default;

    int GetUses(const Item& item) const
    {
        const int index = Find(item);
        return IsAt(index, item) ? m_entries[index].Uses : 0;
    }

    // Cannot fail for an item that is held already.
    void Add(const Item& item)
    {
        const int index = Find(item);
        if (IsAt(index, item))
            ++m_entries[index].Uses;
        else
            m_entries.InsertAt({item, 1}, index);
    }

    // Ignores an item that is not held.
    void Release(const Item& item)
    {
        const int index = Find(item);
        if (IsAt(index, item) && --m_entries[index].Uses == 0)
            DestroyItem(TakeOut(index));
    }

protected:
    virtual void DestroyItem(const Item& item) = 0;

    // The index of the item, or of its place.
    int Find(const Item& item) const
    {
        return static_cast<int>(std::ranges::lower_bound(m_entries, item, {}, &CEntry::Held) - m_entries.begin());
    }

    Item TakeOut(int index)
    {
        Item item = std::move(m_entries[index].Held);
        m_entries.RemoveAt(index);
        return item;
    }

    struct CEntry {
        Item Held;
        int Uses;
    };

    std::span<const CEntry> Entries() const { return m_entries; }

private:
    bool IsAt(int index, const Item& item) const { return index < m_entries.Size() && m_entries[index].Held == item; }

    CArray<CEntry> m_entries;
};

// One use of an item, or nothing. The storage must outlive it.
template<class Item>
class CStorageUse {
public:
    CStorageUse() = default;

    // Takes over a use that the storage has counted.
    CStorageUse(CStorage<Item>& storage, Item item) noexcept
        : m_storage(&storage)
        , m_item(std::move(item))
    {
    }

    CStorageUse(const CStorageUse& other)
        : m_storage(other.m_storage)
        , m_item(other.m_item)
    {
        if (m_storage != nullptr)
            m_storage->Add(m_item);
    }

    CStorageUse& operator=(CStorageUse other) noexcept
    {
        std::swap(m_storage, other.m_storage);
        std::swap(m_item, other.m_item);
        return *this;
    }

    ~CStorageUse()
    {
        if (m_storage != nullptr)
            RunOrWarn([this] { m_storage->Release(m_item); });
    }

    const Item& Get() const { return m_item; }

private:
    CStorage<Item>* m_storage = nullptr;
    Item m_item{};
};

using CTempNameUse = CStorageUse<CUnicodeString>;
using CPageUse = CStorageUse<CImageFile*>;

class CTempFileNamesStorage final : public CStorage<CUnicodeString> {
public:
    // Each enters a temporary file, and returns its first use. The target is the file that it is to become, when it is
    // made for one.
    CTempNameUse New(std::u16string_view prefix);
    CTempNameUse NewInDir(const CUnicodeString& folder, std::u16string_view prefix, const CUnicodeString& target = {});
    CTempNameUse NewInMemory();
    CTempNameUse Adopt(CTempFile file);

    // A file with one use becomes the target and leaves the storage. One with more uses is copied.
    void MakePermanent(const CUnicodeString& name, const CUnicodeString& target);

private:
    void DestroyItem(const CUnicodeString& name) override;
};

// A page holds a use of its file's name, when the names have it, for as long as it is open.
class CImageFileStorage final : public CStorage<CImageFile*> {
public:
    explicit CImageFileStorage(CTempFileNamesStorage& tempNames)
        : m_tempNames(tempNames)
    {
    }

    // Null gives no use.
    CPageUse Adopt(std::unique_ptr<CImageFile> page);

    // Those that read the file.
    CArray<CImageFile*> FindPages(const CUnicodeString& fileName) const;

private:
    void DestroyItem(CImageFile* const& page) override;

    CTempFileNamesStorage& m_tempNames;
};
