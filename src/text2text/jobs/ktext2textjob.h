#pragma once
// A step of a text-to-text run: one job with one result (see KYexJob).
#include "support/jobs/kyexjob.h"

using KText2TextJob = KYexJob;
