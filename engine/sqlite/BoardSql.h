/// The SQL of a best-score board, shared by the game's local store and the server. Both keep
/// scores(board, player_id, score, at) keyed by (board, player_id), `at` ordering equal scores
/// by when they were reached, with the index scores_rank on (board, score DESC, at).
#pragma once

namespace engine::sqlite::board {

/// ?1 board, ?2 player, ?3 score, ?4 when: keeps the player's best, and when it was reached.
inline constexpr const char* KEEP_BEST =
    "INSERT INTO scores(board, player_id, score, at) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(board, player_id) DO UPDATE SET score=?3, at=?4 WHERE ?3 > scores.score";

/// ?1 board, ?2 player: the player's best (one row) or no row.
inline constexpr const char* BEST_OF = "SELECT score FROM scores WHERE board=?1 AND player_id=?2";

/// ?1 board, ?2 limit: rows of player id, name and score, best first, equal scores in the
/// order they were reached. Walks scores_rank, so it costs the limit, not the board.
inline constexpr const char* TOP =
    "SELECT s.player_id, p.name, s.score FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board=?1 ORDER BY s.score DESC, s.at ASC LIMIT ?2";

}  // namespace engine::sqlite::board
