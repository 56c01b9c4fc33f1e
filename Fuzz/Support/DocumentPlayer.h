#pragma once

#include "Choices.h"
#include "Findings.h"
#include "HostObjects.h"
#include "Scratch.h"

// Draws each of the document's images as it is, unless it is too large.
void DrawAllImages(IImageDocument& document, Excuse excuse);

// A file that has just been prepared opens as such, and its images can be drawn.
void ExpectPreparedFile(const CUnicodeString& fileName);

// Makes the calls that the choices dictate, all with valid arguments, on a document and on its sub-documents.
class CDocumentPlayer {
public:
    CDocumentPlayer(IImageDocument& document, CChoices& choices, const CScratchFolder& folder, Excuse excuse);

    // Ends earlier when the choices are used up.
    void Play(int callCount);

private:
    struct COpenDocument {
        KestComPtr<IImageDocument> Document;
        IImageDocument* Parent = nullptr;
        std::unique_ptr<CEditingSession> Session; // null for a light document
    };

    void Open(IImageDocument& document, IImageDocument* parent);

    // The calls go to the newest sub-document, which nothing keeps from being edited.
    COpenDocument& Current() { return m_documents.back(); }
    IImageDocument& Document() { return *Current().Document.Get(); }

    ImageType ChooseType(IImageDocument& document);
    IImage& ChooseImage();
    CRect ChooseDeskewedWindow();
    KestComPtr<IImageModification> ChooseRendering(ImageType type);
    FileFormatCode ChooseSaveFormat(IImage& image);

    void DrawBitmap();
    void SaveImage();
    void AddPage();
    void TransferLines();
    void MeasureAreas();
    void ExportAreas();
    void Convert();
    void ConvertWithParent();
    void CreateSubDocument();
    void CloseSubDocument();
    void Ask();

    void ChangeResolution();
    void Transform();
    void Modify();
    void Undo();
    void Redo();
    void Save();

    CChoices& m_choices;
    const CScratchFolder& m_folder;
    Excuse m_excuse;
    std::vector<COpenDocument> m_documents;
    KestComPtr<IMultipageImageWriter> m_writer;
};
