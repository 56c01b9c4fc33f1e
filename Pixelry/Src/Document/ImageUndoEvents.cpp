/*
 * Turns undo and redo into calls on the document. Apply keeps the event alive and passes the
 * document to the ApplyTo of the concrete event. That either restores saved state (the
 * resolutions, or the pages with their analysis and placement) or makes an edit (the inverse
 * transformation, or the modification again).
 */
#include "ImageUndoEvents.h"

#include "ImageHeapSwitcher.h"

namespace {

// An event may hold the last reference to its document, so it keeps the private heap alive by itself.
class CImageUndoEvent : public KestATL::CKestComObjectRoot, public IUndoEvent {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IUndoEvent>;

    void Apply() final
    {
        // The manager may let go of this event when it gets the next one.
        const KestComPtr<IUndoEvent> self(this);
        // The local reference also keeps the document, and the members that ApplyTo hands to it,
        // alive until the call returns.
        ApplyTo(*m_document);
    }

    int Query(intptr_t, intptr_t, intptr_t) final { return 0; }

protected:
    explicit CImageUndoEvent(CImageDocument& document)
        : m_document(&document)
    {
    }

private:
    virtual void ApplyTo(CImageDocument& document) = 0;

    KestComPtr<CImageDocument> m_document;
};

class CImageUndoChangeResolutionEvent : public CImageUndoEvent {
protected:
    CImageUndoChangeResolutionEvent(CImageDocument& document, const CPageResolutions& old)
        : CImageUndoEvent(document)
        , m_old(old)
    {
    }

private:
    void ApplyTo(CImageDocument& document) override { document.RestoreResolutions(m_old); }

    CPageResolutions m_old;
};

class CImageUndoTransformationEvent : public CImageUndoEvent {
protected:
    CImageUndoTransformationEvent(CImageDocument& document, const CImageTransformation& applied)
        : CImageUndoEvent(document)
        , m_applied(applied)
    {
    }

private:
    void ApplyTo(CImageDocument& document) override
    {
        // The inverse is again a turn followed by a mirror. A plain turn to the right gives one to
        // the left, but a mirrored one is its own inverse: on a 100 by 50 page the point (10, 20)
        // turns to (30, 10) and is mirrored to (20, 10), and the same edit brings it back to (10,
        // 20).
        const CImageTransformation inverse = m_applied.Inverse();
        document.Transform(inverse.Rotation(), GetTransformFlags(inverse));
    }

    CImageTransformation m_applied;
};

class CImageUndoModifyEvent : public CImageUndoEvent {
protected:
    CImageUndoModifyEvent(CImageDocument& document, IImageModification& modification, const CStoredPages& oldPages,
                          const CPageAnalysis& oldAnalysis, const std::optional<CPlacement>& oldPlacement)
        : CImageUndoEvent(document)
        , m_modification(&modification)
        , m_oldPages(oldPages)
        , m_oldAnalysis(oldAnalysis)
        , m_oldPlacement(oldPlacement)
    {
    }

private:
    void ApplyTo(CImageDocument& document) override
    {
        document.RestoreModifiedPages(*m_modification, m_oldPages, m_oldAnalysis, m_oldPlacement);
    }

    KestComPtr<IImageModification> m_modification;
    // These uses are counted in the document's storages, so they must go before the document does.
    // Members of a derived class are destroyed before m_document in the base, so this holds even
    // when the event has the last reference.
    CStoredPages m_oldPages;
    CPageAnalysis m_oldAnalysis;
    std::optional<CPlacement> m_oldPlacement;
};

class CImageRedoModifyEvent : public CImageUndoEvent {
protected:
    CImageRedoModifyEvent(CImageDocument& document, IImageModification& modification)
        : CImageUndoEvent(document)
        , m_modification(&modification)
    {
    }

private:
    // The event keeps no pages, so the modification runs afresh on those that the document has by
    // then.
    void ApplyTo(CImageDocument& document) override { document.Modify(m_modification.Get()); }

    KestComPtr<IImageModification> m_modification;
};

} // namespace

KestComPtr<IUndoEvent> CreateUndoChangeResolutionEvent(CImageDocument& document, const CPageResolutions& old)
{
    return CModuleObject<CImageUndoChangeResolutionEvent>::Create(document, old);
}

// Takes the edit as it was made; the event inverts it when applied.
KestComPtr<IUndoEvent> CreateUndoTransformationEvent(CImageDocument& document, const CImageTransformation& applied)
{
    return CModuleObject<CImageUndoTransformationEvent>::Create(document, applied);
}

KestComPtr<IUndoEvent> CreateUndoModifyEvent(CImageDocument& document, IImageModification& modification,
                                             const CStoredPages& oldPages, const CPageAnalysis& oldAnalysis,
                                             const std::optional<CPlacement>& oldPlacement)
{
    return CModuleObject<CImageUndoModifyEvent>::Create(document, modification, oldPages, oldAnalysis, oldPlacement);
}

KestComPtr<IUndoEvent> CreateRedoModifyEvent(CImageDocument& document, IImageModification& modification)
{
    return CModuleObject<CImageRedoModifyEvent>::Create(document, modification);
}
