#pragma once

// The records of a document's edits. Each holds a reference to its document.

#include "ImageDocument.h"

// These two are undone by the opposite edit.
KestComPtr<IUndoEvent> CreateUndoChangeResolutionEvent(CImageDocument& document, const CPageResolutions& old);
KestComPtr<IUndoEvent> CreateUndoTransformationEvent(CImageDocument& document, const CImageTransformation& applied);

// Keeps the pages from before the modification open, and undoes it by bringing them back.
KestComPtr<IUndoEvent> CreateUndoModifyEvent(CImageDocument& document, IImageModification& modification,
                                             const CStoredPages& oldPages, const CPageAnalysis& oldAnalysis,
                                             const std::optional<CPlacement>& oldPlacement);

// Makes the modification again.
KestComPtr<IUndoEvent> CreateRedoModifyEvent(CImageDocument& document, IImageModification& modification);
