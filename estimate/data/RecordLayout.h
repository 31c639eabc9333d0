#pragma once
// Where the fields of the detail and take-off records lie in their bytes. RecordCodec writes and reads the
// records through these, and the est2 reader and writer put and take fields straight in and out of the bytes of
// the work files through the same names, so there is one layout to keep right.
//   Int32 and Money fields: the offset of their little-endian bytes.
//   Str fields: the offset of the length byte, followed by `capacity` CP932 bytes.

namespace RecordLayout {

struct Str {
    int at;
    int capacity;
};

namespace Item {
inline constexpr int SheetNo = 0;
inline constexpr Str Name{4, 100};
inline constexpr int Construction = 112;
inline constexpr int SortKey = 120;
inline constexpr Str Unit{128, 4};
inline constexpr int RowType = 136;
// NetQuantity .. PresentAmount are nine Money fields one after another, in this order.
inline constexpr int NetQuantity = 144;
inline constexpr int PresentQuantity = 152;
inline constexpr int NetPrice = 160;
inline constexpr int PresentPrice = 168;
inline constexpr int SpareAmount = 176;
inline constexpr int NetAdditional = 184;
inline constexpr int PresentAdditional = 192;
inline constexpr int NetAmount = 200;
inline constexpr int PresentAmount = 208;
inline constexpr int Opt1 = 216;
inline constexpr int RangeMark = 220;
inline constexpr int Opt2 = 224;
inline constexpr Str Opt3{232, 12};
inline constexpr Str Note{245, 40};
inline constexpr Str PriceCode{286, 20};
}  // namespace Item

namespace Pickup {
inline constexpr int SheetNo = 0;
inline constexpr int Layout = 4;
inline constexpr int SystemNo = 8;
inline constexpr Str Name{12, 100};
inline constexpr int Construction = 120;
inline constexpr int SortKey = 128;
inline constexpr Str Unit{136, 4};
inline constexpr int RowType = 144;
inline constexpr int Opt1 = 148;
// NetQuantity .. PresentAmount are six Money fields one after another, in this order.
inline constexpr int NetQuantity = 152;
inline constexpr int PresentQuantity = 160;
inline constexpr int NetPrice = 168;
inline constexpr int PresentPrice = 176;
inline constexpr int NetAmount = 184;
inline constexpr int PresentAmount = 192;
inline constexpr Str Note{200, 40};
// AuxRate and AuxValue1..4: five Money fields one after another.
inline constexpr int AuxRate = 248;
inline constexpr int AuxValue1 = 256;
inline constexpr int AuxValue2 = 264;
inline constexpr int AuxValue3 = 272;
inline constexpr int AuxValue4 = 280;
inline constexpr Str AuxCode{288, 12};
// AuxFlag1..6 and PipeLocation: seven Int32 fields one after another.
inline constexpr int AuxFlag1 = 304;
inline constexpr int AuxFlag2 = 308;
inline constexpr int AuxFlag3 = 312;
inline constexpr int AuxFlag4 = 316;
inline constexpr int AuxFlag5 = 320;
inline constexpr int AuxFlag6 = 324;
inline constexpr int PipeLocation = 328;
// AuxAmount1..10: ten Money fields one after another.
inline constexpr int AuxAmount1 = 336;
inline constexpr int AuxAmount2 = 344;
inline constexpr int AuxAmount3 = 352;
inline constexpr int AuxAmount4 = 360;
inline constexpr int AuxAmount5 = 368;
inline constexpr int AuxAmount6 = 376;
inline constexpr int AuxAmount7 = 384;
inline constexpr int AuxAmount8 = 392;
inline constexpr int AuxAmount9 = 400;
inline constexpr int AuxAmount10 = 408;
inline constexpr Str PriceCode{416, 20};
}  // namespace Pickup

// The runs the reader and writer walk as one: each field of a run is `step` bytes after the one before.
static_assert(Item::PresentAmount == Item::NetQuantity + 8 * 8);
static_assert(Pickup::PresentAmount == Pickup::NetQuantity + 5 * 8);
static_assert(Pickup::AuxValue4 == Pickup::AuxRate + 4 * 8);
static_assert(Pickup::PipeLocation == Pickup::AuxFlag1 + 6 * 4);
static_assert(Pickup::AuxAmount10 == Pickup::AuxAmount1 + 9 * 8);

}  // namespace RecordLayout
