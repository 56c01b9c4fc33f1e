#pragma once

#include "PixelryTypes.h"

// Changes to an image, as lists of rectangles in that image's pixels. They are applied in this order: cut, paint,
// invert, lists F, D and E, list G, zoom. On a black-and-white page, unless it is being saved in grey or colour, the
// zones of lists F, D and E are filled whole, together with the paint boxes. Where those overlap, black wins;
// in grey and colour, the box or the zone that reaches lowest does.
//
// When a modification is used, each of its rectangles must lie inside the image and not be empty. Lists D, E and F must
// be empty when a preview is rendered.
//
// A getter replaces the contents of the caller's array, and a setter keeps a copy. A new modification changes nothing.
// It also answers ISerializableWithCLSID. A host may pass an implementation of its own, which is called on its heap.
class IImageModification : public IKestUnknown {
public:
    static constexpr GUID IID = MakePixelryIdentifier(0x6D1954D3);

    // What is kept: the result is their bounding rectangle, white between them. None means the whole image.
    virtual void GetCutBoxes(KestObjects::CArray<CRect>& boxes) = 0;
    virtual void SetCutBoxes(const KestObjects::CArray<CRect>& boxes) = 0;

    // The scale of the result, whose size is rounded up. It must be above 0.
    virtual KestObjects::rational GetZoom() = 0;
    virtual void SetZoom(KestObjects::rational zoom) = 0;

    virtual void GetInvertBoxes(KestObjects::CArray<CRect>& boxes) = 0;
    virtual void SetInvertBoxes(const KestObjects::CArray<CRect>& boxes) = 0;

    // Filled with their value, a colour, or with the nearest one that the image can hold.
    virtual void GetPaintBoxes(KestObjects::CArray<CRectWithValue>& boxes) = 0;
    virtual void SetPaintBoxes(const KestObjects::CArray<CRectWithValue>& boxes) = 0;

    // Zones whose dark points get the value as their colour.
    virtual void GetRectListD(KestObjects::CArray<CRectWithValue>& zones) = 0;
    virtual void SetRectListD(const KestObjects::CArray<CRectWithValue>& zones) = 0;

    // The same for the light points.
    virtual void GetRectListE(KestObjects::CArray<CRectWithValue>& zones) = 0;
    virtual void SetRectListE(const KestObjects::CArray<CRectWithValue>& zones) = 0;

    // Words that are erased: their text is painted over with their background colour. The value may be LightOnDark.
    virtual void GetRectListF(KestObjects::CArray<CRectWithValue>& words) = 0;
    virtual void SetRectListF(const KestObjects::CArray<CRectWithValue>& words) = 0;

    // Areas cleared of dust, with the least dust area among them and the flags that all of them have. Single points go
    // from the whole result, unless that area is 0. An image that is rendered with this list must be black and white;
    // the list is ignored when that is saved in grey or colour.
    virtual void GetRectListG(KestObjects::CArray<CRectWithTwoValues>& areas) = 0;
    virtual void SetRectListG(const KestObjects::CArray<CRectWithTwoValues>& areas) = 0;

protected:
    virtual ~IImageModification() = default;

public:
    virtual void AnnounceInterfaceMap(CInterfaceList* list) = 0;
};

inline constexpr GUID CLSID_ImageModification = IImageModification::IID;
