#pragma once
// A stage of a generation run: one job with one result (see KYexJob).
#include "support/jobs/kyexjob.h"

using KGenerationStage = KYexJob;
