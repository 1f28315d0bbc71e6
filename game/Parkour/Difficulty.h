/// The chosen difficulty, stored as its integer value.
#pragma once

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };
