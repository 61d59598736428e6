// Numeric identifiers of the program's icon and pictures. Shared by Ostrel.rc and the
// windows that load them; every picture is a resource of type "JPEG" (a GIF or JPEG file).
#pragma once

#define IDI_OSTREL 103

#define IDP_TOP_BAND_LEFT 105
#define IDP_TOP_BAND_PATTERN 106
#define IDP_ABOUT_PICTURE 107
#define IDP_BUTTON_FACE 108
#define IDP_ICON_PREVIEW 109
#define IDP_ICON_RESET 110
#define IDP_ICON_EXIT 111
#define IDP_ICON_REBRAND 112
#define IDP_HEADER_LEFT 113
#define IDP_HEADER_PATTERN 114
#define IDP_HEADER_RIGHT 115
#define IDP_ICON_CANCEL 116
#define IDP_STATE_UNCHANGED 122
#define IDP_STATE_EDITING 123
#define IDP_STATE_CHANGED 124
#define IDP_PROGRESS_BLOCK 125
#define IDP_PROGRESS_TRACK 126
#define IDP_CHECK_OFF 127
#define IDP_CHECK_ON 128
#define IDP_KIND_LINK 129
#define IDP_KIND_TEXT 130
#define IDP_SORT_ASCENDING 131
#define IDP_SORT_DESCENDING 132
