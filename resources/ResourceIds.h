// Numeric identifiers of the program's icons and pictures. Shared by Ostrel.rc and the
// windows that load them. Every picture is a resource of type "JPEG" (a GIF or JPEG file),
// drawn for 96 DPI under its own number and for 120, 144 and 192 DPI under that number plus
// 1000, 2000 and 3000 (kPictureDpiStep); the icons are icon groups with the sizes 16, 20,
// 24, 32 and 48.
#pragma once

#define IDI_OSTREL 103

#define IDP_TOP_BAND_LEFT 105
#define IDP_TOP_BAND_PATTERN 106
#define IDP_ABOUT_PICTURE 107
#define IDP_BUTTON_FACE 108
#define IDP_HEADER_LEFT 113
#define IDP_HEADER_PATTERN 114
#define IDP_HEADER_RIGHT 115
#define IDP_PROGRESS_BLOCK 125
#define IDP_PROGRESS_TRACK 126
#define IDP_CHECK_OFF 127
#define IDP_CHECK_ON 128
#define IDP_SORT_ASCENDING 131
#define IDP_SORT_DESCENDING 132

#define IDI_PREVIEW 209
#define IDI_RESET 210
#define IDI_EXIT 211
#define IDI_REBRAND 212
#define IDI_CANCEL 216
#define IDI_STATE_UNCHANGED 222
#define IDI_STATE_EDITING 223
#define IDI_STATE_CHANGED 224
#define IDI_KIND_LINK 229
#define IDI_KIND_TEXT 230
#define IDI_MARK_REFUSED 233
#define IDI_MARK_WARNING 234
#define IDI_MARK_NOTE 235

#ifdef __cplusplus
// The numbers of a picture's versions for 120, 144 and 192 DPI are its own plus one, two and
// three steps.
inline constexpr int kPictureDpiStep = 1000;
inline constexpr int kPictureDpis[] = {96, 120, 144, 192};
#endif
