// Constants shared by every module of the engine: square, colour and piece
// conventions, the castling flag bits, the time-control period, the bit-scan
// constants, the ten move tables, the material values and the twelve
// piece-square tables.
//
// Conventions
//   square  0..63, square = file + 8 * rank (a1 = 0, h1 = 7, a8 = 56, h8 = 63);
//           bit n of a bitboard is square n.
//   colour  0 black, 1 white; the opponent of c is 1 - c.
//   piece   0 pawn, 1 knight, 2 bishop, 3 queen, 4 rook, 5 king (queen before
//           rook); 6 and above name no piece.
//   boards  entry colour * 6 + piece of ChessBoard::boards.
#pragma once

#include <cstdint>
#include <string_view>

// ---------------------------------------------------------------------------
// Colours and pieces
// ---------------------------------------------------------------------------
constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 1;

// The colour as a type, for code written once for both sides
// (template <Colour Us>), where the colour-relative constants are known when
// compiling. The design's signatures keep the plain number.
enum Colour : uint8_t { Black = BLACK, White = WHITE };
constexpr Colour operator~(Colour c) { return Colour(c ^ 1); }

constexpr uint8_t PAWN = 0;
constexpr uint8_t KNIGHT = 1;
constexpr uint8_t BISHOP = 2;
constexpr uint8_t QUEEN = 3;
constexpr uint8_t ROOK = 4;
constexpr uint8_t KING = 5;
constexpr uint8_t NO_PIECE = 6;
constexpr int PIECE_KINDS = 6;

// The letters of the piece codes, as FEN writes them: [colour][piece].
constexpr char PIECE_LETTERS[2][PIECE_KINDS + 1] = {"pnbqrk", "PNBQRK"};

// The piece named by a SAN letter (N, B, R, Q, K), or NO_PIECE.
constexpr uint8_t pieceOfSanLetter(char c) {
  return c == 'N'   ? KNIGHT
         : c == 'B' ? BISHOP
         : c == 'R' ? ROOK
         : c == 'Q' ? QUEEN
         : c == 'K' ? KING
                    : NO_PIECE;
}

// Castling moves carry the king's piece code and one of these origins.
constexpr int CASTLE_KING_SIDE = -1;
constexpr int CASTLE_QUEEN_SIDE = -2;

// ---------------------------------------------------------------------------
// Squares by name: a file letter a..h and a rank digit 1..8 (e4 = 28)
// ---------------------------------------------------------------------------
constexpr char fileLetter(int square) { return static_cast<char>('a' + square % 8); }
constexpr char rankDigit(int square) { return static_cast<char>('1' + square / 8); }
constexpr bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool isRankDigit(char c) { return c >= '1' && c <= '8'; }
// The square a file letter and a rank digit name; the caller has checked both.
constexpr int squareNamed(char file, char rank) { return (file - 'a') + 8 * (rank - '1'); }
static_assert(fileLetter(0) == 'a' && rankDigit(0) == '1' && fileLetter(63) == 'h' &&
                  rankDigit(63) == '8' && squareNamed('e', '4') == 28,
              "a1 is 0, h8 is 63");

// The king's square at the start of a game: e1 for white, e8 for black.
constexpr int kingHome(uint8_t colour) { return colour == WHITE ? 4 : 60; }

// Castling in SAN, by side as the castling table below: [0] queen side,
// [1] king side.
constexpr const char* CASTLING_SAN[2] = {"O-O-O", "O-O"};

// Whether `text`, without the signs after it, is castling, and on which
// side. Besides the letter O, the digit 0 is read, as some front ends and
// books write it ("0-0"); never the two mixed.
constexpr bool readCastling(std::string_view text, bool& kingSide) {
  kingSide = text == CASTLING_SAN[1] || text == "0-0";
  return kingSide || text == CASTLING_SAN[0] || text == "0-0-0";
}

// ---------------------------------------------------------------------------
// Castling flag bits (R = h-side rook, L = a-side rook)
// ---------------------------------------------------------------------------
constexpr uint8_t F_CASTLR_R_W = 0x01; // white's h1 rook has moved
constexpr uint8_t F_CASTLR_L_W = 0x02; // white's a1 rook has moved
constexpr uint8_t F_CASTLR_R_B = 0x04; // black's h8 rook has moved
constexpr uint8_t F_CASTLR_L_B = 0x08; // black's a8 rook has moved
constexpr uint8_t F_CASTLINGW = 0x10;  // white may still castle
constexpr uint8_t F_CASTLINGB = 0x20;  // black may still castle
constexpr uint8_t F_CATLDONEW = 0x40;  // white has castled
constexpr uint8_t F_CATLDONEB = 0x80;  // black has castled
constexpr uint8_t F_INITIAL = F_CASTLINGW | F_CASTLINGB;
static_assert(F_INITIAL == 0x30, "a fresh game allows both sides to castle");

// The rook-moved flag of a corner (a1, h1, a8, h8), or 0 for any other square.
constexpr uint8_t cornerRookFlag(int square) {
  return square == 0    ? F_CASTLR_L_W
         : square == 7  ? F_CASTLR_R_W
         : square == 56 ? F_CASTLR_L_B
         : square == 63 ? F_CASTLR_R_B
                        : 0;
}
// The same for colour's own two corners only: what a rook of that colour
// leaving `square` gives up.
constexpr uint8_t ownCornerRookFlag(uint8_t colour, int square) {
  return (colour == WHITE ? square < 8 : square >= 56) ? cornerRookFlag(square) : 0;
}

// ---------------------------------------------------------------------------
// Castling: the one table of where king and rook go, by [colour][side]
// ---------------------------------------------------------------------------
// A colour's two flags of its own: still allowed to castle, has castled.
struct CastlingRights {
  uint8_t allowed, done;
};
constexpr CastlingRights CASTLING_RIGHTS[2] = {{F_CASTLINGB, F_CATLDONEB},
                                               {F_CASTLINGW, F_CATLDONEW}};

struct CastlingRule {
  uint8_t rookFlag; // set once that rook has moved
  int kingFrom, kingTo, rookFrom, rookTo;
  uint64_t mustBeEmpty; // the squares between king and rook
  int safe[3];          // the squares no enemy piece may attack: the king's path
};

constexpr CastlingRule castlingRule(uint8_t colour, bool kingSide) {
  CastlingRule r{};
  const int toward = kingSide ? 1 : -1;
  r.kingFrom = kingHome(colour);
  r.kingTo = r.kingFrom + 2 * toward;
  r.rookFrom = kingSide ? r.kingFrom + 3 : r.kingFrom - 4;
  r.rookTo = r.kingFrom + toward;
  r.rookFlag = cornerRookFlag(r.rookFrom);
  r.mustBeEmpty = (kingSide ? 0x60ULL : 0x0EULL) << (r.kingFrom - 4);
  for (int i = 0; i < 3; ++i) r.safe[i] = (kingSide ? r.kingFrom : r.kingTo) + i; // lowest first
  return r;
}

// [colour][0 = queen side, 1 = king side]
constexpr CastlingRule CASTLING[2][2] = {
    {castlingRule(BLACK, false), castlingRule(BLACK, true)},
    {castlingRule(WHITE, false), castlingRule(WHITE, true)},
};
static_assert(CASTLING[WHITE][1].kingTo == 6 && CASTLING[WHITE][1].rookTo == 5 &&
                  CASTLING[WHITE][1].mustBeEmpty == 0x60ULL,
              "white's king side: king g1, rook f1, f1 and g1 empty");
static_assert(CASTLING[BLACK][0].kingTo == 58 && CASTLING[BLACK][0].rookFrom == 56 &&
                  CASTLING[BLACK][0].mustBeEmpty == 0x0E00000000000000ULL &&
                  CASTLING[BLACK][0].safe[0] == 58 && CASTLING[BLACK][0].safe[2] == 60,
              "black's queen side: king c8 from e8, rook from a8, b8 to d8 empty");

// ---------------------------------------------------------------------------
// Time control
// ---------------------------------------------------------------------------
// Engine moves in one time-control period: the game's move counter wraps
// there, and the search's time budget shares the clock among them.
constexpr int32_t MOVES_PER_CONTROL = 40;

// ---------------------------------------------------------------------------
// Files and ranks as sets of squares
// ---------------------------------------------------------------------------
constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t FILE_H = FILE_A << 7;
constexpr uint64_t RANK_1 = 0xFFULL;
constexpr uint64_t RANK_8 = RANK_1 << 56;

// ---------------------------------------------------------------------------
// Bit scan: De Bruijn multiplication
// ---------------------------------------------------------------------------
constexpr uint64_t magic = 0x022FDD63CC95386DULL;

namespace constants_detail {
struct ScanTable {
  int32_t at[64];
};
inline constexpr ScanTable makeMagicTable() {
  ScanTable t{};
  for (int i = 0; i < 64; ++i) t.at[(magic << i) >> 58] = i;
  return t;
}
} // namespace constants_detail

inline constexpr constants_detail::ScanTable magictableData = constants_detail::makeMagicTable();
inline constexpr const int32_t (&magictable)[64] = magictableData.at;
static_assert(magictable[0] == 0 && magictable[3] == 53 && magictable[7] == 27 &&
                  magictable[63] == 12,
              "magictable follows its rule");

// ---------------------------------------------------------------------------
// Move tables, built from (file, rank) steps so nothing can wrap an edge
// ---------------------------------------------------------------------------
namespace constants_detail {
struct MoveTable {
  uint64_t at[64];
};
struct Step {
  int file, rank;
};

constexpr bool onBoard(int file, int rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8;
}

// The union of single steps (knight, king).
template <int N> constexpr MoveTable makeLeaper(const Step (&steps)[N]) {
  MoveTable t{};
  for (int s = 0; s < 64; ++s)
    for (const Step& d : steps) {
      int f = s % 8 + d.file, r = s / 8 + d.rank;
      if (onBoard(f, r)) t.at[s] |= 1ULL << (f + 8 * r);
    }
  return t;
}

// A ray: repeated steps from the square outwards to the edge.
inline constexpr MoveTable makeRay(Step d) {
  MoveTable t{};
  for (int s = 0; s < 64; ++s)
    for (int f = s % 8 + d.file, r = s / 8 + d.rank; onBoard(f, r); f += d.file, r += d.rank)
      t.at[s] |= 1ULL << (f + 8 * r);
  return t;
}

inline constexpr Step KNIGHT_STEPS[] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                        {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
inline constexpr Step KING_STEPS[] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                      {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

inline constexpr MoveTable knightTable = makeLeaper(KNIGHT_STEPS);
inline constexpr MoveTable kingTable = makeLeaper(KING_STEPS);
inline constexpr MoveTable rookNorth = makeRay({0, 1});
inline constexpr MoveTable rookSouth = makeRay({0, -1});
inline constexpr MoveTable rookEast = makeRay({1, 0});
inline constexpr MoveTable rookVest = makeRay({-1, 0});
inline constexpr MoveTable bishopNE = makeRay({1, 1});
inline constexpr MoveTable bishopNV = makeRay({-1, 1});
inline constexpr MoveTable bishopSE = makeRay({1, -1});
inline constexpr MoveTable bishopSV = makeRay({-1, -1});
} // namespace constants_detail

inline constexpr const uint64_t (&KNIGHT_MOVES)[64] = constants_detail::knightTable.at;
inline constexpr const uint64_t (&KING_MOVES)[64] = constants_detail::kingTable.at;
inline constexpr const uint64_t (&ROOK_NORTH)[64] = constants_detail::rookNorth.at;
inline constexpr const uint64_t (&ROOK_SOUTH)[64] = constants_detail::rookSouth.at;
inline constexpr const uint64_t (&ROOK_EAST)[64] = constants_detail::rookEast.at;
inline constexpr const uint64_t (&ROOK_VEST)[64] = constants_detail::rookVest.at;
inline constexpr const uint64_t (&BISHOP_NE)[64] = constants_detail::bishopNE.at;
inline constexpr const uint64_t (&BISHOP_NV)[64] = constants_detail::bishopNV.at;
inline constexpr const uint64_t (&BISHOP_SE)[64] = constants_detail::bishopSE.at;
inline constexpr const uint64_t (&BISHOP_SV)[64] = constants_detail::bishopSV.at;

static_assert(KNIGHT_MOVES[0] == 0x0000000000020400ULL &&
              KNIGHT_MOVES[27] == 0x0000142200221400ULL);
static_assert(KING_MOVES[0] == 0x0000000000000302ULL && KING_MOVES[27] == 0x0000001C141C0000ULL);
static_assert(ROOK_NORTH[27] == 0x0808080800000000ULL && ROOK_VEST[63] == 0x7F00000000000000ULL);
static_assert(BISHOP_NE[0] == 0x8040201008040200ULL && BISHOP_SV[63] == 0x0040201008040201ULL);

// ---------------------------------------------------------------------------
// Material values by piece code (queen 3, rook 4)
// ---------------------------------------------------------------------------
constexpr int32_t MATERIAL_VALUE[PIECE_KINDS] = {100, 320, 330, 900, 500, 20000};
// A material sum that is not known (no real sum comes near it).
constexpr int32_t NO_MATERIAL = -2147483647 - 1;

// ---------------------------------------------------------------------------
// Piece-square tables, in board-diagram order: entry i belongs to square
// i ^ 56 (entries 0..7 are rank 8). Each black table is the white one with
// its ranks reversed.
// ---------------------------------------------------------------------------
namespace constants_detail {
struct SquareTable {
  int8_t at[64];
};
inline constexpr SquareTable mirrorRanks(const SquareTable& white) {
  SquareTable black{};
  for (int i = 0; i < 64; ++i) black.at[i] = white.at[i ^ 56];
  return black;
}

inline constexpr SquareTable whitePawn = {{
    60, 80, 80,  80,  80,  80,  80, 60, //
    50, 50, 50,  50,  50,  50,  50, 50, //
    10, 10, 20,  30,  30,  20,  10, 10, //
    5,  5,  10,  25,  25,  10,  5,  5,  //
    0,  0,  0,   20,  20,  0,   0,  0,  //
    5,  -5, -10, 0,   0,   -10, -5, 5,  //
    5,  10, 10,  -20, -20, 10,  10, 5,  //
    0,  0,  0,   0,   0,   0,   0,  0,  //
}};
inline constexpr SquareTable whiteKnight = {{
    -50, -40, -30, -30, -30, -30, -40, -50, //
    -40, -20, 0,   0,   0,   0,   -20, -40, //
    -30, 0,   10,  15,  15,  10,  0,   -30, //
    -30, 5,   15,  20,  20,  15,  5,   -30, //
    -30, 0,   15,  20,  20,  15,  0,   -30, //
    -30, 5,   10,  15,  15,  10,  5,   -30, //
    -40, -20, 0,   5,   5,   0,   -20, -40, //
    -50, -40, -30, -30, -30, -30, -40, -50, //
}};
inline constexpr SquareTable whiteBishop = {{
    -20, -10, -10, -10, -10, -10, -10, -20, //
    -10, 0,   0,   0,   0,   0,   0,   -10, //
    -10, 0,   5,   10,  10,  5,   0,   -10, //
    -10, 5,   5,   10,  10,  5,   5,   -10, //
    -10, 0,   10,  10,  10,  10,  0,   -10, //
    -10, 10,  10,  10,  10,  10,  10,  -10, //
    -10, 5,   0,   0,   0,   0,   5,   -10, //
    -20, -10, -10, -10, -10, -10, -10, -20, //
}};
inline constexpr SquareTable whiteRook = {{
    0,  0,  0,  0,  0,  0,  0,  0,  //
    5,  10, 10, 10, 10, 10, 10, 5,  //
    -5, 0,  0,  0,  0,  0,  0,  -5, //
    -5, 0,  0,  0,  0,  0,  0,  -5, //
    -5, 0,  0,  0,  0,  0,  0,  -5, //
    -5, 0,  0,  0,  0,  0,  0,  -5, //
    -5, 0,  0,  0,  0,  0,  0,  -5, //
    0,  0,  0,  5,  5,  0,  0,  0,  //
}};
inline constexpr SquareTable whiteQueen = {{
    -20, -10, -10, -5, -5, -10, -10, -20, //
    -10, 0,   0,   0,  0,  0,   0,   -10, //
    -10, 0,   5,   5,  5,  5,   0,   -10, //
    -5,  0,   5,   5,  5,  5,   0,   -5,  //
    0,   0,   5,   5,  5,  5,   0,   -5,  //
    -10, 5,   5,   5,  5,  5,   0,   -10, //
    -10, 0,   5,   0,  0,  0,   0,   -10, //
    -20, -10, -10, -5, -5, -10, -10, -20, //
}};
inline constexpr SquareTable whiteKing = {{
    -30, -40, -40, -50, -50, -40, -40, -30, //
    -30, -40, -40, -50, -50, -40, -40, -30, //
    -30, -40, -40, -50, -50, -40, -40, -30, //
    -30, -40, -40, -50, -50, -40, -40, -30, //
    -20, -30, -30, -40, -40, -30, -30, -20, //
    -10, -20, -20, -20, -20, -20, -20, -10, //
    20,  20,  0,   0,   0,   0,   20,  20,  //
    20,  20,  10,  0,   0,   10,  20,  20,  //
}};
inline constexpr SquareTable blackPawn = mirrorRanks(whitePawn);
inline constexpr SquareTable blackKnight = mirrorRanks(whiteKnight);
inline constexpr SquareTable blackBishop = mirrorRanks(whiteBishop);
inline constexpr SquareTable blackRook = mirrorRanks(whiteRook);
inline constexpr SquareTable blackQueen = mirrorRanks(whiteQueen);
inline constexpr SquareTable blackKing = mirrorRanks(whiteKing);
} // namespace constants_detail

inline constexpr const int8_t (&WHITE_PAWN_VAL)[64] = constants_detail::whitePawn.at;
inline constexpr const int8_t (&BLACK_PAWN_VAL)[64] = constants_detail::blackPawn.at;
inline constexpr const int8_t (&WHITE_KNIGHT_VAL)[64] = constants_detail::whiteKnight.at;
inline constexpr const int8_t (&BLACK_KNIGHT_VAL)[64] = constants_detail::blackKnight.at;
inline constexpr const int8_t (&WHITE_BISHOP_VAL)[64] = constants_detail::whiteBishop.at;
inline constexpr const int8_t (&BLACK_BISHOP_VAL)[64] = constants_detail::blackBishop.at;
inline constexpr const int8_t (&WHITE_ROOK_VAL)[64] = constants_detail::whiteRook.at;
inline constexpr const int8_t (&BLACK_ROOK_VAL)[64] = constants_detail::blackRook.at;
inline constexpr const int8_t (&WHITE_QUEEN_VAL)[64] = constants_detail::whiteQueen.at;
inline constexpr const int8_t (&BLACK_QUEEN_VAL)[64] = constants_detail::blackQueen.at;
inline constexpr const int8_t (&WHITE_KING_VAL)[64] = constants_detail::whiteKing.at;
inline constexpr const int8_t (&BLACK_KING_VAL)[64] = constants_detail::blackKing.at;

// The table of a piece, indexed [colour][piece code] (queen 3, rook 4).
inline constexpr const int8_t* PIECE_SQUARE_TABLE[2][PIECE_KINDS] = {
    {BLACK_PAWN_VAL, BLACK_KNIGHT_VAL, BLACK_BISHOP_VAL, BLACK_QUEEN_VAL, BLACK_ROOK_VAL,
     BLACK_KING_VAL},
    {WHITE_PAWN_VAL, WHITE_KNIGHT_VAL, WHITE_BISHOP_VAL, WHITE_QUEEN_VAL, WHITE_ROOK_VAL,
     WHITE_KING_VAL},
};

// A piece on square s reads entry s ^ 56 of its own colour's table.
constexpr int squareTableEntry(int square) { return square ^ 56; }
static_assert(WHITE_PAWN_VAL[squareTableEntry(12)] == -20 &&
              WHITE_PAWN_VAL[squareTableEntry(28)] == 20);
static_assert(BLACK_PAWN_VAL[squareTableEntry(52)] == -20 &&
              BLACK_KING_VAL[squareTableEntry(62)] == 20);
