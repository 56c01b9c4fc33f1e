/*
 * Holds the changes to be made to an image as lists of rectangles and a zoom, which the host sets
 * and reads through the interface. Setters replace a whole list and getters overwrite the
 * caller's, so nothing is merged or checked here but the zoom. The private Store and Load carry
 * the same state to and from an archive.
 */
#pragma once

#include "IImageModification.h"
#include "StoredObject.h"

class CImageModification : public IImageModification, public CStoredObject<CLSID_ImageModification> {
public:
    using InterfaceMap = KestATL::CInterfaceMap<IImageModification, ISerializableWithCLSID>;

    void GetCutBoxes(CArray<CRect>& boxes) override { boxes = m_cutBoxes; }
    void SetCutBoxes(const CArray<CRect>& boxes) override { m_cutBoxes = boxes; }
    rational GetZoom() override { return m_zoom; }
    void SetZoom(rational zoom) override;
    void GetInvertBoxes(CArray<CRect>& boxes) override { boxes = m_invertBoxes; }
    void SetInvertBoxes(const CArray<CRect>& boxes) override { m_invertBoxes = boxes; }
    void GetPaintBoxes(CArray<CRectWithValue>& boxes) override { boxes = m_paintBoxes; }
    void SetPaintBoxes(const CArray<CRectWithValue>& boxes) override { m_paintBoxes = boxes; }
    /* The lettered lists of the interface have telling names only in the members: D is the dark
       zones, E the light zones, F the erased words and G the dust areas. */
    void GetRectListD(CArray<CRectWithValue>& zones) override { zones = m_darkZones; }
    void SetRectListD(const CArray<CRectWithValue>& zones) override { m_darkZones = zones; }
    void GetRectListE(CArray<CRectWithValue>& zones) override { zones = m_lightZones; }
    void SetRectListE(const CArray<CRectWithValue>& zones) override { m_lightZones = zones; }
    void GetRectListF(CArray<CRectWithValue>& words) override { words = m_erasedWords; }
    void SetRectListF(const CArray<CRectWithValue>& words) override { m_erasedWords = words; }
    void GetRectListG(CArray<CRectWithTwoValues>& areas) override { areas = m_dustAreas; }
    void SetRectListG(const CArray<CRectWithTwoValues>& areas) override { m_dustAreas = areas; }

private:
    void Store(CArchive& archive) const override;
    void Load(CArchive& archive) override;

    /* The members stand in the order in which Store writes them. */
    CArray<CRect> m_cutBoxes;
    /* A new object has empty lists and keeps the image at its size. */
    rational m_zoom = 1;
    CArray<CRect> m_invertBoxes;
    CArray<CRectWithValue> m_paintBoxes;
    CArray<CRectWithValue> m_darkZones;
    CArray<CRectWithValue> m_lightZones;
    CArray<CRectWithValue> m_erasedWords;
    CArray<CRectWithTwoValues> m_dustAreas;
};
