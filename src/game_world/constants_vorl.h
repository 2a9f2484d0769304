#pragma once
// Fixed values of a level and the game's enumerations.
#include <cstdint>
#include <string>
#include "platform/core/math.h"

struct ConstantsVorl {
    // The selection point is the slingshot's position minus this vector.
    static inline const sf::Vec3 SLING_SELECT_POS{0.15f, -0.8f, -1.0f};
    static inline const sf::Vec3 SLING_STANDARD_POS{-6.0f, -2.5f, 0.0f};
    static constexpr float CAMERA_STANDARD_MIN_WIDTH = 15.0f;
    static constexpr float CAMERA_STANDARD_MAX_WIDTH = 17.5f;
    static inline const sf::Vec2 LEVEL_ORIGINAL_SIZE{25.5f, 11.58f};
    static constexpr int32_t BLOCK_PARTCICLE_PER_SYSTEM = 25;
    static constexpr int32_t BLOCK_PARTCICLE_SYSTEM_AMOUNT = 25;
    static inline const std::string DEFAULT_LEVELS_FOLDER = "Levels";
    static constexpr float MOUSE_SENSIBILITY = 0.65f;
};

enum class BIRDS : int32_t { BirdBlack = 0, BirdBlue = 1, BirdRed = 2, BirdWhite = 3, BirdYellow = 4 };

enum class PIGS : int32_t { BasicBig = 0, BasicMedium = 1, BasicSmall = 2 };

enum class BLOCKS : int32_t {
    Circle = 0, CircleSmall = 1, RectBig = 2, RectFat = 3, RectMedium = 4, RectSmall = 5,
    RectTiny = 6, SquareHole = 7, SquareSmall = 8, SquareTiny = 9, Triangle = 10, TriangleHole = 11
};

// Only wood has a name; stored values other than 0 are kept as they are.
enum class MATERIALS : int32_t { wood = 0 };

enum class CHILD_MATERIALS : int32_t {
    wood = 0, stone = 1, sstone = 2, ice = 3, block = 4, sblock = 5, icewood = 6, btriangle = 7,
    squre = 8, kice = 9, ktriangl = 10, bice = 11, sice = 12, coco = 13, piller = 14, blockline = 15,
    box = 16, tipanu = 17, cross = 18, troly = 19, wheels = 20, trianglebox = 21, spiller = 22
};

// Slots of a piece's sound-clip array.
enum class OBJECTS_SFX : int32_t { DAMAGE = 0, DIE = 1, FLYING = 2, SELECTED = 3, DRAGED = 4, SHOT = 5, MISC1 = 6, MISC2 = 7 };

enum class SLINGSHOT_LINE_POS : int32_t { SLING = 0, BIRD = 1 };
