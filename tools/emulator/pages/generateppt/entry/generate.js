function generationFlow() { return Promise.reject(new Error("not yet")); }
