// The page's side of the game's platform, run before the game starts: the progress store's
// folder on the browser's persistent storage (IndexedDB through IDBFS), read in before main.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The game keeps its progress under $XDG_DATA_HOME/horror.
  ENV.XDG_DATA_HOME = '/persistent';
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('horror-storage');
  FS.syncfs(true, function (error) {
    if (error) console.error('horror: the browser storage could not be read (' + error + '); progress starts empty');
    removeRunDependency('horror-storage');
  });
});

// Called by the store after each save it wrote: the save is durable once this sync completes.
// IDBFS writes every changed file in one IndexedDB transaction, so a page closed during a sync
// keeps the save before it whole. Saves made while a sync runs make one more sync after it.
(function () {
  var syncing = false;
  var again = false;
  Module.horrorDurableSaves = 0;
  Module.horrorPersist = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error('horror: progress could not be written to the browser storage (' + error + ')');
      else Module.horrorDurableSaves++;
      if (again) {
        again = false;
        Module.horrorPersist();
      }
    });
  };
})();
