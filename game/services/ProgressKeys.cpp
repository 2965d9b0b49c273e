#include "game/services/ProgressKeys.h"

namespace eyrie::game {

std::string ProgressKeys::EagleOwned(int number) {
    return "eagle" + std::to_string(number);
}

const std::array<ProgressKeys::Key, 22>& ProgressKeys::All() {
    static const std::array<Key, 22> keys = {{
        {Level, Type::Integer},          {Mode, Type::Integer},     {UnlockedLevel, Type::Integer},
        {UnlockedLevel1, Type::Integer}, {Earning, Type::Integer},  {TotalEarning, Type::Integer},
        {GameOver, Type::Text},          {"eagle1", Type::Integer}, {"eagle2", Type::Integer},
        {"eagle3", Type::Integer},       {"eagle4", Type::Integer}, {"eagle5", Type::Integer},
        {"eagle6", Type::Integer},       {RateUs, Type::Integer},   {RemoveAds, Type::Integer},
        {Tutorial, Type::Integer},       {Eagle, Type::Integer},    {Texture, Type::Integer},
        {Rateus, Type::Integer},         {MusicOff, Type::Integer}, {SoundOff, Type::Integer},
        {InvertY, Type::Integer},
    }};
    return keys;
}

}  // namespace eyrie::game
