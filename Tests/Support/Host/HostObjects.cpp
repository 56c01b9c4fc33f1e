/*
 * Records what the library tells its host, and ties an undo manager and a sink to one document for
 * a session. The methods that record run the hook through Called before they change a list, so a
 * hook that throws leaves the record as it was. Undo and redo share one path: ApplyLast applies an
 * event, and the events that arrive through AddEvent meanwhile land on the opposite stack.
 */
#include "HostObjects.h"

namespace {

std::string Describe(ImageRotation rotation, TransformFlags flags)
{
    return ' ' + std::to_string(ToNumber(rotation)) + ' ' + std::to_string(ToNumber(flags));
}

} // namespace

void CUndoManager::ClearEvents()
{
    Called();
    UndoEvents.clear();
    RedoEvents.clear();
}

void CUndoManager::AddEvent(IUndoEvent* event)
{
    Called();
    if (m_opposites != nullptr)
        return m_opposites->push_back(event);
    UndoEvents.push_back(event);
    RedoEvents.clear();
}

void CUndoManager::ApplyLast(CEvents& events, CEvents& opposites)
{
    // On an empty stack size() - 1 wraps round and at() throws. The copied pointer keeps the event
    // referenced while it is applied, whatever happens to the stack.
    const KestComPtr event = events.at(events.size() - 1);
    m_opposites = &opposites;
    try {
        event->Apply();
    } catch (...) {
        m_opposites = nullptr;
        throw;
    }
    m_opposites = nullptr;
    events.pop_back();
}

void CRecordingSink::OnBeforeTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags)
{
    Note(document, "BeforeTransform" + Describe(rotation, flags));
}

void CRecordingSink::OnAfterTransform(IImageDocument* document, ImageRotation rotation, TransformFlags flags)
{
    Note(document, "AfterTransform" + Describe(rotation, flags));
}

void CRecordingSink::Note(IImageDocument* document, std::string note)
{
    Called();
    LastDocument = document;
    m_notes.push_back(std::move(note));
}

CEditingSession::CEditingSession(IImageDocument& document)
    : m_document(&document)
{
    document.Advise(&Sink, 0);
    QueryInterface<IUndoable>(&document)->SetUndoManager(&Manager);
}

CEditingSession::~CEditingSession()
{
    // A hook that threw out of this destructor would end the process, since destructors are
    // noexcept.
    Manager.OnCall = nullptr;
    QueryInterface<IUndoable>(m_document.Get())->SetUndoManager(nullptr);
    m_document->Unadvise(&Sink);
}

void CBandCollector::OnBand(const CRect& band, HBITMAP bitmap)
{
    // Taken over before the hook runs, so the bitmap has an owner even when the hook throws.
    CBitmapExt owned(bitmap);
    Called();
    Rects.push_back(band);
    Bitmaps.push_back(std::move(owned));
}

void CLinesCollector::OnLines(const void* data, int byteCount)
{
    Called();
    const auto* const bytes = static_cast<const uint8_t*>(data);
    Lines.insert(Lines.end(), bytes, bytes + byteCount);
}

void CChunkSource::GetData(const void** data, int* byteCount)
{
    Called();
    // Ten bytes in chunks of four give counts of 4, 4, 2 and 0, and the 0 rewinds to the start.
    const size_t count = std::min(m_chunkBytes, m_bytes.size() - m_position);
    m_chunk = Bytes(m_bytes.data() + m_position, m_bytes.data() + m_position + count);
    m_position = count != 0 ? m_position + count : 0;
    *data = m_chunk.data();
    *byteCount = static_cast<int>(count);
}
