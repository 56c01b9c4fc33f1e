#pragma once

#include "CompactInt.h"
#include "KestComObject.h"

// The base of the objects that a host creates, stores and loads. A stored form begins with its version.
template<const GUID& ClassIdentifier>
class CStoredObject : public ISerializableWithCLSID,
                      public KestATL::CKestComObjectRoot,
                      public KestATL::CKestComClass<ClassIdentifier> {
public:
    void Serialize(CArchive& archive) final
    {
        if (archive.IsStoring()) {
            archive.Write<uint8_t>(SchemaVersion);
            Store(archive);
        } else {
            if (archive.Read<uint8_t>() != SchemaVersion)
                ThrowBadSchema(archive);
            Load(archive);
        }
    }

    const GUID* GetCLSID() final { return this->GetObjectCLSID(); }

protected:
    ~CStoredObject() = default;

    virtual void Store(CArchive& archive) const = 0;

    // Takes the values as they are stored, without the checks of the setters.
    virtual void Load(CArchive& archive) = 0;

private:
    static constexpr uint8_t SchemaVersion = 1;
};
