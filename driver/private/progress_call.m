function [stop, failure] = progress_call(progress, row, potts)
  % PROGRESS_CALL Calls the PROGRESS option's function after a level of MULTISCALE_RUN's run
  % (which calls this function) with the level's record: the struct of an element of
  % info.levels, made from the native record ROW (LEVEL_RECORDS; POTTS true under Potts).
  % STOP is true when the function returned true. FAILURE is [] or the error that the call
  % raised (its answer neither true nor false among them), which MULTISCALE_RUN raises
  % again once its run has ended and its memory is freed; the run stops then too.
  stop = false;
  failure = [];
  try
    record = level_records(row, potts);
    try
      outputs = nargout(progress);
    catch
      outputs = -1;                 % a built-in function: call it with an output
    end
    if outputs == 0
      progress(record);             % a function with no output never stops the run
    else
      answer = progress(record);
      if ~(islogical(answer) || isnumeric(answer)) || ~isscalar(answer) || ~isreal(answer) || ...
          ~(answer == 0 || answer == 1)
        error('multiscale_labeling:progress', ...
              'the progress function must return true (stop) or false; got %s', ...
              describe_value(answer));
      end
      stop = logical(answer);
    end
  catch failure
  end
end
