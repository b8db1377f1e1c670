// The picture shape the user chose for the output: the "AspectRatio" preference.
#pragma once

namespace slidecaster {

enum class AspectRatio { FourByThree = 0, SixteenByNine = 1 };

// 1 means 16:9; any other stored value 4:3.
constexpr AspectRatio AspectRatioFromInt(int value)
{
    return value == 1 ? AspectRatio::SixteenByNine : AspectRatio::FourByThree;
}

} // namespace slidecaster
