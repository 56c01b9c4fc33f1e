#pragma once

// The objects that a host implements, as recorders. Each runs its OnCall, when that is set, before it does anything
// else: a test looks at the current heap there, calls the library again, or throws.

#include "Pixelry.h"
#include "Pixels.h"

#include <functional>
#include <string>

struct CHostObject {
    std::function<void()> OnCall;

    void Called() const
    {
        if (OnCall)
            OnCall();
    }
};

// Keeps the events of one document on two stacks. It must outlive its last reference.
class CUndoManager final : public IUndoManager, public CHostObject {
public:
    std::vector<KestComPtr<IUndoEvent>> UndoEvents;
    std::vector<KestComPtr<IUndoEvent>> RedoEvents;

    // An event that fails stays where it was.
    void Undo() { ApplyLast(UndoEvents, RedoEvents); }
    void Redo() { ApplyLast(RedoEvents, UndoEvents); }

    int AddRef() override { return ++m_references; }
    int Release() override { return --m_references; }
    IKestUnknown* QueryInterface(const GUID& identifier) override { return identifier == IID ? this : nullptr; }
    void ClearEvents() override;
    void AddEvent(IUndoEvent* event) override;

private:
    using CEvents = std::vector<KestComPtr<IUndoEvent>>;

    void ApplyLast(CEvents& events, CEvents& opposites);

    int m_references = 0;
    CEvents* m_opposites = nullptr; // while an event is applied
};

// Writes down what it is told: "BeforeModify", "AfterChangeResolution", "AfterTransform 1 2" (rotation, flags).
class CRecordingSink final : public IImageDocumentNotification, public CHostObject {
public:
    using CNotes = std::vector<std::string>;

    IImageDocument* LastDocument = nullptr;

    // What was told since the last call.
    CNotes TakeNotes() { return std::exchange(m_notes, {}); }

    void OnBeforeChangeResolution(IImageDocument* document) override { Note(document, "BeforeChangeResolution"); }
    void OnAfterChangeResolution(IImageDocument* document) override { Note(document, "AfterChangeResolution"); }
    void OnBeforeTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags) override;
    void OnAfterTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags) override;
    void OnBeforeModify(IImageDocument* document) override { Note(document, "BeforeModify"); }
    void OnAfterModify(IImageDocument* document) override { Note(document, "AfterModify"); }

private:
    void Note(IImageDocument* document, std::string note);

    CNotes m_notes;
};

// Gives a document an undo manager and a sink while it lives, and holds a reference to it.
class CEditingSession {
public:
    CUndoManager Manager;
    CRecordingSink Sink;

    explicit CEditingSession(IImageDocument& document);
    CEditingSession(const CEditingSession&) = delete;
    CEditingSession& operator=(const CEditingSession&) = delete;
    ~CEditingSession();

private:
    KestComPtr<IImageDocument> m_document;
};

class CBandCollector final : public IBitmapBandCallback, public CHostObject {
public:
    std::vector<CRect> Rects;
    std::vector<CBitmapExt> Bitmaps;

    void OnBand(const CRect& band, HBITMAP bitmap) override;
};

class CLinesCollector final : public IRLELinesCallback, public CHostObject {
public:
    Bytes Lines;

    void OnLines(const void* data, int byteCount) override;
};

// Gives its bytes in chunks, then the end, and starts again. The chunk before is gone with each call.
class CChunkSource final : public IMemoryImageCallback, public CHostObject {
public:
    CChunkSource(Bytes bytes, size_t chunkBytes)
        : m_bytes(std::move(bytes))
        , m_chunkBytes(chunkBytes)
    {
    }

    void GetData(const void** data, int* byteCount) override;

private:
    Bytes m_bytes;
    size_t m_chunkBytes;
    size_t m_position = 0;
    Bytes m_chunk;
};
