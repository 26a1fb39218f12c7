// The framework's class-wide utility library: include this for the KUtil families of
// framework/util. The data families (tables, serialization, text to values) are declared
// beside the data code, in framework/data/tables/KUtilDataInfo.h,
// framework/data/serialization/KUtilSerialization.h and framework/data/tables/KUtilParse.h
// (the last reads numbers by the tables' cell rules, a floor above util).
#pragma once

#include "framework/util/KUtilAnimation.h"
#include "framework/util/KUtilColor.h"
#include "framework/util/KUtilConstants.h"
#include "framework/util/KUtilCopy.h"
#include "framework/util/KUtilEase.h"
#include "framework/util/KUtilFiles.h"
#include "framework/util/KUtilGeometry.h"
#include "framework/util/KUtilInterface.h"
#include "framework/util/KUtilInterpolation.h"
#include "framework/util/KUtilRandom.h"
#include "framework/util/KUtilId.h"
#include "framework/util/KUtilMail.h"
#include "framework/util/KUtilMesh.h"
#include "framework/util/KUtilPhysics.h"
#include "framework/util/KUtilProcess.h"
#include "framework/util/KUtilScene.h"
#include "framework/util/KUtilThread.h"
#include "framework/util/KUtilType.h"
#include "framework/util/KUtilWindow.h"
