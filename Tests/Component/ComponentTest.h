#pragma once

// What the tests of the loaded library share.

#include "HostTest.h"
#include "PageFixtures.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The statement raises the error of that key.
#define EXPECT_ERROR(statement, key) EXPECT_EQ(ErrorKeyOf([&] { statement; }), key)
#define EXPECT_ASSERTION(statement) EXPECT_ERROR(statement, "ERR_ASSERTION")

// What a host's own code throws.
struct CHostFailure { };

[[noreturn]] inline void FailInHost()
{
    throw CHostFailure();
}

inline constexpr std::array AllRotations{ImageRotation::None, ImageRotation::Right, ImageRotation::Left,
                                         ImageRotation::Down};
inline constexpr std::array AllImageTypes{ImageType::Bilevel,        ImageType::Color,
                                          ImageType::ShearedBilevel, ImageType::DeskewedBilevel,
                                          ImageType::DeskewedColor,  ImageType::Preview};

// The mean difference of the samples that a few rounds of JPEG coding stay below on a scanned page.
inline constexpr double JpegDifference = 6;

// Text that no turn or mirror maps onto itself.
inline CPixels SmallPage()
{
    return TextPage(203, 131);
}

inline CPixels SmallColorPage()
{
    return ScannedPage(SmallPage(), ColorPixelBytes);
}

inline CPixels SmallGrayPage()
{
    return ScannedPage(SmallPage(), 1);
}

// Enough text for its skew to be measured.
inline CPixels SkewedPage(double slope)
{
    return TextPage(900, 640, slope);
}

inline CPixels Filled(CPixels page, const CRect& rect, uint8_t value)
{
    page.Fill(rect, value);
    return page;
}

inline CRect BoundsOf(IImageDocument& document, ImageType type = ImageType::DeskewedBilevel)
{
    return CRect::OfSize(SizeOf(*document.GetImage(type)));
}

inline CSize ResolutionOf(IImageDocument& document, ImageType type = ImageType::Bilevel)
{
    return {document.GetImage(type)->GetXResolution(), document.GetImage(type)->GetYResolution()};
}

// Makes an object list its interfaces, and checks that it answers each of them.
template<class Interface>
CInterfaceList AnnouncedInterfaces(Interface& object)
{
    CInterfaceList list;
    object.AnnounceInterfaceMap(&list);
    for (const GUID& identifier : list)
        EXPECT_NE(object.QueryInterface(identifier), nullptr);
    EXPECT_EQ(object.QueryInterface(IKestUnknown::IID), &object);
    EXPECT_EQ(object.QueryInterface(IInterfaceRegistry::IID), nullptr);
    return list;
}
