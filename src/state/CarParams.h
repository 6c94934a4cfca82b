#pragma once
// CarParams: the car's top speed, the current speed the whole race scrolls by, the steering gains
// and the traffic's own speed and removal limits. Static for the whole process.

namespace rb {

struct CarParams {
    // The top speed a run starts with; it grows by 1 with every cycle of four rounds.
    static constexpr float START_MAX_SPEED = 18;
    static inline float MAX_SPEED = START_MAX_SPEED;
    static inline float speed = 0;
    static inline float MAX_LEFT_RIGHT_SPEED = 140;
    static inline float MAX_LEFT_RIGHT_SPEED_TILT = 30;
    static inline float ENEMY_SPEED = 0;
    static inline float ENEMY_MAX_Y_TO_REMOVE = 10;
    static inline float ENEMY_MIN_Y_TO_REMOVE = -6.5f;
    static inline float Y_TO_ADD_SCORE = -3.6f;
};

}  // namespace rb
