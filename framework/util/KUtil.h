// The framework's class-wide utility library: include this for all of KUtil.
#pragma once

#include "framework/util/KUtilColor.h"
#include "framework/util/KUtilDataInfo.h"
#include "framework/util/KUtilConstants.h"
#include "framework/util/KUtilEase.h"
#include "framework/util/KUtilGeometry.h"
#include "framework/util/KUtilInterpolation.h"
#include "framework/util/KUtilRandom.h"
#include "framework/util/KUtilId.h"
#include "framework/util/KUtilScene.h"
#include "framework/util/KUtilSerialization.h"
#include "framework/util/KUtilThread.h"
